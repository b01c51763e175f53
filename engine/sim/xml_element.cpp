/*
 * Each lookup is a plain scan in document order, and its result points into the element, so it
 * lasts only while the element and its lists stay unchanged.
 */
#include "engine/sim/xml_element.h"

namespace Engine::Sim {

std::string_view XmlElement::LocalName() const {
    std::string_view view = name;
    // The last colon decides, so "a:b:c" gives "c".
    const std::size_t colon = view.rfind(':');
    return colon == std::string_view::npos ? view : view.substr(colon + 1);
}

const std::string* XmlElement::Attribute(std::string_view attributeName) const {
    for (const auto& [key, value] : attributes)
        if (key == attributeName) return &value;
    return nullptr;
}

const XmlElement* XmlElement::Child(std::string_view localName) const {
    for (const XmlElement& child : children)
        if (child.LocalName() == localName) return &child;
    return nullptr;
}

}  // namespace Engine::Sim
