#include "controls/key_help.h"

#include <cstdio>

#include "controls/controls.h"
#include "controls/key_table.h"

namespace {

// One entry of a list of keys: the keys it names (one, or a pair or more
// that act together) and what they do.
struct KeyWords {
    std::vector<KeyAction> actions;
    std::string what;
};

std::string format(const char* pattern, double a, double b)
{
    char text[96];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// A flight's keys as --help lists them, two entries a line.
std::vector<KeyWords> flightHelp()
{
    return {
        {{KeyAction::SpeedUp, KeyAction::SlowDown}, format("velocidade +%g / -%g m por passo", VEL_STEP, VEL_STEP)},
        {{KeyAction::Stop}, "para"},
        {{KeyAction::RollUp, KeyAction::RollDown}, format("rolagem +%g / -%g graus por passo", ROLL_STEP, ROLL_STEP)},
        {{KeyAction::RollLevel}, "rolagem 0"},
        {{KeyAction::NextNave}, "proxima nave"},
        {{KeyAction::NextCamera}, format("camera: cabine, %g m, %g m", CAMERA_STEP, 2 * CAMERA_STEP)},
        {{KeyAction::Overlay}, "painel de instrumentos"},
        {{KeyAction::Quit}, "sai"},
    };
}

// A replay's keys as --help lists them, one a line: the take-over and the
// tape's player.
std::vector<KeyWords> replayHelp()
{
    return {
        {{KeyAction::Quit}, "sai"},
        {{KeyAction::TakeOver}, "assume os controles: o voo segue ao vivo (nao desenha quadro)"},
        {{KeyAction::PlayOrPause}, "pausa ou segue"},
        {{KeyAction::FrameBack, KeyAction::FrameOn}, "quadro anterior / seguinte, em pausa"},
        {{KeyAction::SecondBack, KeyAction::SecondOn},
         format("um segundo (%g quadros) para tras / para a frente", double(FRAMES_PER_SECOND_STEP), 0)},
        {{KeyAction::ToStart, KeyAction::ToEnd}, "inicio / fim da fita"},
        {{KeyAction::MarkerBack, KeyAction::MarkerOn}, "marcador anterior / seguinte: pausa, nave, camera, tomada"},
        {{KeyAction::Slower, KeyAction::Faster}, "metade / dobro da velocidade"},
    };
}

// The overlay's key lines: the few words of each entry, the lines as the
// 8-pixel font fits them in a 400-pixel window (48 characters).
const std::vector<std::vector<KeyWords>>& overlayHints()
{
    static const std::vector<std::vector<KeyWords>> lines = {
        {{{KeyAction::SpeedUp, KeyAction::SlowDown}, "vel"},
         {{KeyAction::Stop}, "para"},
         {{KeyAction::RollUp, KeyAction::RollDown, KeyAction::RollLevel}, "rolagem"},
         {{KeyAction::NextNave}, "nave"},
         {{KeyAction::NextCamera}, "camera"}},
        {{{KeyAction::Overlay}, "painel"}, {{KeyAction::Quit}, "sai"}},
    };
    return lines;
}
constexpr const char* OVERLAY_MOUSE_HINT = "mouse dir: pausa  esq: 1 passo";

// The keys of an entry, joined by `between`.
std::string keysOf(const KeyGroup& group, const KeyWords& words, const char* between)
{
    std::string keys;
    for (KeyAction action : words.actions)
        keys += (keys.empty() ? "" : between) + keyNameOf(group, action);
    return keys;
}

// A column of `width` characters: the text and the spaces after it.
std::string column(const std::string& text, size_t width)
{
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string flightLines()
{
    const std::vector<KeyWords> entries = flightHelp();
    std::string text;
    for (size_t k = 0; k < entries.size(); k += 2) {
        text += column(k == 0 ? "Teclas:" : "", 8) + column(keysOf(FLIGHT_KEYS, entries[k], " / "), 8);
        if (k + 1 < entries.size())
            text += column(entries[k].what, 34) + column(keysOf(FLIGHT_KEYS, entries[k + 1], " / "), 4) +
                    entries[k + 1].what;
        else
            text += entries[k].what;
        text += '\n';
    }
    return text;
}

// A label longer than its column keeps two spaces before the words.
std::string replayLines()
{
    std::string text = "Na reproducao de uma fita (--replay na janela, Assistir na pagina), so agem:\n";
    for (const KeyWords& entry : replayHelp()) {
        const std::string keys = keysOf(REPLAY_KEYS, entry, " / ");
        text += column("", 8) + (keys.size() < 7 ? column(keys, 8) : keys + "  ") + entry.what + '\n';
    }
    return text;
}

}  // namespace

std::string keyHelp()
{
    return flightLines() + "Cada tecla, menos " + std::string(1, static_cast<char>(keyOf(FLIGHT_KEYS, KeyAction::Quit))) +
           ", desenha um quadro e avanca a nave um passo, mesmo em pausa.\n"
           "Ponteiro: na janela, define a guinada (direita e esquerda) e a arfagem (acima e abaixo).\n"
           "Mouse:    botao direito pausa ou continua; botao esquerdo, em pausa, avanca um\n"
           "          passo e mostra o relatorio da nave corrente.\n" +
           replayLines();
}

std::vector<std::string> keyHintLines()
{
    std::vector<std::string> lines;
    for (const std::vector<KeyWords>& entries : overlayHints()) {
        std::string line;
        for (const KeyWords& entry : entries)
            line += (line.empty() ? "" : "  ") + keysOf(FLIGHT_KEYS, entry, "/") + " " + entry.what;
        lines.push_back(line);
    }
    lines.back() += std::string("  ") + OVERLAY_MOUSE_HINT;
    return lines;
}
