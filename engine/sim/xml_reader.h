#pragma once
#include <string>
#include <string_view>

#include "engine/sim/xml_element.h"

namespace Engine::Sim {

// A small, strict XML reader for data files (GPX): elements, attributes,
// character data, CDATA sections and the predefined and numeric entities;
// the declaration, comments, processing instructions and a document type
// declaration are skipped. It fetches nothing and expands no declared
// entities. Nesting is limited to MaxDepth levels. On a malformed document
// it fails with a message that names the line.
class XmlReader {
public:
    static constexpr int MaxDepth = 256;

    static bool TryParse(std::string_view text, XmlElement& root, std::string& error);

    XmlReader() = delete;
};

}  // namespace Engine::Sim
