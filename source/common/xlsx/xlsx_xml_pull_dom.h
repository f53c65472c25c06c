// A tree for the small elements of a streamed part, built from the pull
// parser's own events: the worksheet reader walks the whole part once, reads
// "sheetData" straight from the events and hands every other element of the
// part to the readers that take a tree (views, columns, page setup, links,
// kept elements). The text is never parsed twice.
#pragma once

namespace pugi {
class xml_node;
}

namespace tabulon {

class TsXmlPullParser;

// After a start event: appends the element with its attributes (not its
// content) as the last child of AParent and returns it. The parser stays on
// the start event.
pugi::xml_node AppendPulledStartTag(const TsXmlPullParser& AParser, pugi::xml_node AParent);

// After a start event: appends the element with everything inside it as the
// last child of AParent and returns it; the parser is left on the element's
// end event. Text is kept as a DOM parse keeps it: adjacent pieces joined,
// and whitespace alone only where it is all an element holds.
pugi::xml_node AppendPulledElement(TsXmlPullParser& AParser, pugi::xml_node AParent);

}  // namespace tabulon
