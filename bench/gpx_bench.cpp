// Costs of reading a walk's track: the XML reader on one element with very
// many attributes (the duplicate check must stay linear), and a GPX track of
// many points.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/sim/gpx_reader.h"
#include "engine/sim/xml_reader.h"

namespace {

using Engine::Sim::GpxReader;
using Engine::Sim::XmlElement;
using Engine::Sim::XmlReader;

// Every attribute gets a name of its own: with a range of 3 the text is <e a0='1' a1='1' a2='1'/>.
// The reader's duplicate check finds no match and cannot stop early. The text is built before the
// loop, so only parsing is timed.
void BM_XmlManyAttributes(benchmark::State& state) {
    std::string text = "<e";
    for (int i = 0; i < state.range(0); ++i) text += " a" + std::to_string(i) + "='1'";
    text += "/>";
    for (auto _ : state) {
        XmlElement root;
        std::string error;
        benchmark::DoNotOptimize(XmlReader::TryParse(text, root, error));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    // Complexity() fits the growth of the cost to this N over the runs from 100 to 100000
    // attributes; without it the fit has no size to go by.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_XmlManyAttributes)->RangeMultiplier(10)->Range(100, 100000)->Complexity();

void BM_GpxTrack(benchmark::State& state) {
    std::string text = "<gpx version='1.1'><trk><trkseg>";
    for (int i = 0; i < state.range(0); ++i) {
        // The offset keeps five digits without padding: i = 0 gives 55.7910000 and i = 19999 gives
        // 55.7929999, so the points creep north.
        text += "<trkpt lat='55.79" + std::to_string(10000 + i % 90000) + "' lon='49.10560'><ele>60</ele>";
        // Adding 10 after the modulo 50 keeps minutes and seconds within 10 to 59, two digits each
        // with no zero padding.
        text += "<time>2026-06-01T09:" + std::to_string(10 + i / 60 % 50) + ":" + std::to_string(10 + i % 50) +
                "Z</time></trkpt>";
    }
    text += "</trkseg></trk></gpx>";
    for (auto _ : state) {
        Engine::Sim::Track track;
        std::string error;
        benchmark::DoNotOptimize(GpxReader::TryParse(text, track, error, 1.25));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_GpxTrack)->Arg(1000)->Arg(20000);

}  // namespace
