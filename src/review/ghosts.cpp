/*
 * Replays a tape without a window, keeps where its current aircraft stood at each frame, and later
 * gives back the place and triangle for a chosen tick. makeGhost fills the places in frame order,
 * and ghostPlaceAt needs that order because it searches them by halves. ghostShapes leaves out a
 * ghost that has no frames.
 */
#include "review/ghosts.h"

#include <algorithm>
#include <memory>

#include "main/flight.h"
#include "review/review.h"
#include "review/telemetry.h"
#include "scenario/scenario.h"

namespace {

GhostPlace placeOf(const Nave& nave, long long ticks)
{
    GhostPlace place{ticks, {}, {}, {}};
    for (int c = 0; c < 3; ++c) {
        place.posicao[c] = static_cast<float>(nave.posicao[c]);
        place.direcao[c] = static_cast<float>(nave.direcao[c]);
        place.up[c] = static_cast<float>(nave.up[c]);
    }
    return place;
}

Nave naveAt(const GhostPlace& place)
{
    Nave nave{};
    for (int c = 0; c < 3; ++c) {
        nave.posicao[c] = place.posicao[c];
        nave.direcao[c] = place.direcao[c];
        nave.up[c] = place.up[c];
    }
    return nave;
}

}  // namespace

bool makeGhost(const SimState& loaded, const Tape& first, const Tape& tape, Telemetry* telemetry, Ghost& ghost,
               std::string& problem)
{
    if (tape.scenarioDigest != first.scenarioDigest || tape.terrainDigest != first.terrainDigest) {
        // When both digests differ, the scenario file is the one named.
        problem = tape.scenarioDigest != first.scenarioDigest ? SCENARIO_FILE : loaded.arquivoTerreno;
        return false;
    }
    auto flight = std::make_unique<Flight>();
    TapePlayer player;
    startTapeReplay(*flight, player, tape, "", loaded);
    ghost.places.clear();
    playTapeToEnd(*flight, false, [&](const Flight& played, const FlightEvent& event) {
        if (telemetry)
            noteTelemetryEvent(*telemetry, played.state, event);
        if (event.kind == FlightEventKind::Frame)
            ghost.places.push_back(placeOf(played.state.fleet[played.state.naveCorrente], played.ticks));
    });
    // The stream was opened by startTapeReplay, which leaves closing it to the caller;
    // flight->console points to it too, so nothing may print to the flight after this.
    std::fclose(flight->digested.file);
    return true;
}

const GhostPlace* ghostPlaceAt(const Ghost& ghost, long long ticks)
{
    if (ghost.places.empty())
        return nullptr;
    // Starting at the second place keeps after - 1 inside the vector. With places at ticks 3, 5
    // and 9, tick 7 stops at 9 and gives 5, tick 1 stops at 5 and gives 3, and tick 12 reaches the
    // end and gives 9.
    const auto after = std::upper_bound(ghost.places.begin() + 1, ghost.places.end(), ticks,
                                        [](long long t, const GhostPlace& place) { return t < place.ticks; });
    return &*(after - 1);
}

std::vector<GhostShape> ghostShapes(const std::vector<Ghost>& ghosts, long long ticks)
{
    std::vector<GhostShape> shapes;
    for (const Ghost& ghost : ghosts)
        if (const GhostPlace* place = ghostPlaceAt(ghost, ticks))
            shapes.push_back({naveTriangle(naveAt(*place)), {ghost.colour[0], ghost.colour[1], ghost.colour[2]}});
    return shapes;
}
