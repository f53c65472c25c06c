// Markup that every XML part of a package may carry around its content:
// markup-compatibility blocks (mc:AlternateContent), namespace declarations
// and prefixes. The part readers compare literal element names, so the
// compatibility blocks are resolved into the tree before they look, and
// names that a namespace-aware reader would refuse are reported.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_node;
}

namespace tabulon {

using TsXmlWarningSink = std::function<void(const std::string&)>;

// The namespaces the readers interpret: a markup-compatibility choice that
// requires only these is taken.
bool IsUnderstoodNamespace(std::string_view AURI);

// True when every prefix of a markup-compatibility Requires list (prefixes
// separated by spaces) names an understood namespace; ANamespaceOf gives the
// namespace a prefix stands for where the list is. An empty list understands
// nothing. The tree walk below and the streamed sheet cells both decide
// their branch with it.
bool RequiresAreUnderstood(std::string_view ARequires,
                           const std::function<std::string_view(std::string_view)>& ANamespaceOf);

// True when the element named AName (as written, prefix and all) is the
// markup-compatibility element ALocal ("AlternateContent", "Choice",
// "Fallback"): its prefix stands for the markup-compatibility namespace or,
// declared nowhere, is the usual "mc".
bool IsCompatibilityElement(std::string_view AName, std::string_view ALocal,
                            const std::function<std::string_view(std::string_view)>& ANamespaceOf);

// Replaces every mc:AlternateContent below ARoot by the content of its
// first mc:Choice whose Requires prefixes all name understood namespaces,
// else by the content of its mc:Fallback, else by that of its first
// mc:Choice (else by nothing).
void ResolveAlternateContent(pugi::xml_node ARoot);

// Reports, through AWarn, what makes the tree not namespace-well-formed: an
// element or attribute prefix that no enclosing element declares, and an
// attribute given twice on one element. Each kind of fault is reported once
// per part, naming the part and the first element at fault.
void CheckXmlNames(pugi::xml_node ARoot, const std::string& APartName,
                   const TsXmlWarningSink& AWarn);

// The first name that ANames holds twice (the attributes of one element);
// empty when every name differs.
std::string_view FirstNameTwice(const std::vector<std::string_view>& ANames);

// Reports a root element whose namespace is not the one the part's kind is
// written in (AExpected; several may be given, separated by spaces).
void CheckRootNamespace(pugi::xml_node ARoot, const std::string& APartName,
                        std::string_view AExpected, const TsXmlWarningSink& AWarn);

// Namespace URIs of the parts' root elements.
inline constexpr std::string_view kNsSpreadsheetML =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main "
    "http://purl.oclc.org/ooxml/spreadsheetml/main";
// Worksheets, dialog sheets and chart sheets are in the main namespace; macro
// sheets have a root of their own.
inline constexpr std::string_view kNsSheetRoot =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main "
    "http://purl.oclc.org/ooxml/spreadsheetml/main "
    "http://schemas.microsoft.com/office/excel/2006/main";
inline constexpr std::string_view kNsRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kNsDrawingML =
    "http://schemas.openxmlformats.org/drawingml/2006/main "
    "http://purl.oclc.org/ooxml/drawingml/main";

}  // namespace tabulon
