// Reading a sheet's drawing part for display: anchors, pictures (with the
// image part's bytes), shapes and text boxes, and the charts they frame
// (xlsx_reader_chart.cpp). The parts themselves are written back as the
// file had them; the model objects are what a viewer paints.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/core_types.h"
#include "xlsx/xlsx_package.h"
#include "xlsx/xlsx_read_context.h"

namespace tabulon {

class TsWorksheet;
struct TsChart;

// Reads the drawing that the sheet part's "drawing" element names through
// the sheet's relationships.
void ReadDrawings(TsOOXMLReadContext& AContext, TsWorksheet& ASheet,
                  const pugi::xml_node& AWorksheetRoot,
                  const std::vector<TsOOXMLRelationship>& ASheetRels);

// Element helpers for parts whose prefixes vary (drawings, charts, the
// extension lists of sheets): the local name of an element ("c:chart" ->
// "chart"; empty for other nodes), and the first child element of a local
// name.
std::string_view LocalElementName(const pugi::xml_node& ANode);
pugi::xml_node LocalChild(const pugi::xml_node& ANode, std::string_view AName);

// A DrawingML colour element's parent ("solidFill", "fgClr", ...): the RGB
// colour it holds (srgbClr, sysClr, schemeClr of the theme, prstClr), its
// shade, tint and luminance modifiers applied. False without one.
bool ReadDrawingColor(const TsOOXMLReadContext& AContext, const pugi::xml_node& AParent,
                      TsColor& AColor);
// The text of DrawingML paragraphs ("a:p" children of ANode), one line each.
std::string ReadDrawingText(const pugi::xml_node& ANode);

// Reads a chart part into AChart; false when the part holds no chart this
// reader knows.
bool ReadChartPart(TsOOXMLReadContext& AContext, const std::string& APartName, TsChart& AChart);

}  // namespace tabulon
