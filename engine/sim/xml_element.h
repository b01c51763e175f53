#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine::Sim {

// One element of a parsed XML document: its name as written (with any
// namespace prefix), its attributes in document order, its child elements
// and its text (the concatenated character data directly inside it, entities
// decoded). `line` is where its start tag begins, for messages.
struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;
    int line = 0;

    // The name without a namespace prefix ("gpx:trkpt" -> "trkpt").
    std::string_view LocalName() const;
    // The attribute's value by exact name; null when absent.
    const std::string* Attribute(std::string_view attributeName) const;
    // The first child with this local name; null when none.
    const XmlElement* Child(std::string_view localName) const;
};

}  // namespace Engine::Sim
