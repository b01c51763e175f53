// GPX tracks and the XML reader under them. A document that reads, written
// out again as XML, reads back to the same tree; a track that reads has
// places on the globe and times that start at 0 and never go back, and can be
// sampled anywhere in its duration.

#include <cmath>
#include <string>

#include "engine/sim/gpx_reader.h"
#include "engine/sim/xml_element.h"
#include "engine/sim/xml_reader.h"
#include "fuzz/support/fuzz_support.h"

namespace {
using Engine::Sim::XmlElement;

void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += attribute ? "&quot;" : "\""; break;
            // An attribute value's white space reads as plain spaces unless written as references.
            case '\t': out += attribute ? "&#9;" : "\t"; break;
            case '\n': out += attribute ? "&#10;" : "\n"; break;
            case '\r': out += attribute ? "&#13;" : "\r"; break;
            default: out += c;
        }
    }
}

// The element as XML; its text comes before its children, which reads back
// as the same concatenated text.
void Write(const XmlElement& element, std::string& out) {
    out += '<';
    out += element.name;
    for (const auto& [name, value] : element.attributes) {
        out += ' ';
        out += name;
        out += "=\"";
        AppendEscaped(out, value, true);
        out += '"';
    }
    out += '>';
    AppendEscaped(out, element.text, false);
    for (const XmlElement& child : element.children) Write(child, out);
    out += "</";
    out += element.name;
    out += '>';
}

bool SameTree(const XmlElement& a, const XmlElement& b) {
    if (a.name != b.name || a.attributes != b.attributes || a.text != b.text ||
        a.children.size() != b.children.size())
        return false;
    for (std::size_t i = 0; i < a.children.size(); ++i)
        if (!SameTree(a.children[i], b.children[i])) return false;
    return true;
}

void CheckXml(std::string_view text) {
    XmlElement root;
    std::string error;
    if (!Engine::Sim::XmlReader::TryParse(text, root, error)) {
        FUZZ_CHECK(!error.empty(), "a malformed document failed without a message");
        return;
    }
    std::string written;
    Write(root, written);
    XmlElement again;
    FUZZ_CHECK(Engine::Sim::XmlReader::TryParse(written, again, error), "a read document, written out, does not read");
    FUZZ_CHECK(SameTree(root, again), "a read document, written out, reads back as another tree");
}

void CheckGpx(std::string_view text) {
    Engine::Sim::Track track;
    std::string error;
    if (!Engine::Sim::GpxReader::TryParse(text, track, error)) {
        FUZZ_CHECK(!error.empty(), "a rejected track has no message");
        FUZZ_CHECK(track.Empty(), "a rejected track left points behind");
        return;
    }
    const auto& points = track.Points();
    FUZZ_CHECK(!points.empty(), "a track read without points");
    FUZZ_CHECK(points.front().timeSeconds == 0.0, "a track does not start at time 0");
    for (std::size_t i = 0; i < points.size(); ++i) {
        FUZZ_CHECK(Engine::Sim::GeoCoordinate::IsValid(points[i].position), "a track point is off the globe");
        FUZZ_CHECK(std::isfinite(points[i].timeSeconds), "a track time is not finite");
        FUZZ_CHECK(i == 0 || points[i].timeSeconds >= points[i - 1].timeSeconds, "a track's time goes back");
    }
    const double duration = track.DurationSeconds();
    FUZZ_CHECK(std::isfinite(duration) && duration >= 0.0, "a track's duration is not a time");
    FUZZ_CHECK(std::isfinite(track.LengthMeters()) && track.LengthMeters() >= 0.0, "a track's length is not a length");
    for (double at : {0.0, duration * 0.5, duration}) {
        const auto sample = track.SampleAt(at);
        const auto& p = sample.position;
        FUZZ_CHECK(std::abs(p.latitude) <= 90.0 && std::abs(p.longitude) <= 180.0, "a sample is off the globe");
        FUZZ_CHECK(sample.headingDegrees >= 0.0 && sample.headingDegrees <= 360.0, "a heading is not a bearing");
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = Pexor::Fuzz::AsText(data, size);
    CheckXml(text);
    CheckGpx(text);
    return 0;
}
