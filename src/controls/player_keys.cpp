/*
 * Turns key presses into the tape player's actions, with one switch for typed characters and
 * another for the window system's codes. The two must stay apart because their numbers overlap:
 * 100 is the left arrow as a code but 'd' as a character. Both give None for a key the player does
 * not use.
 */
#include "controls/player_keys.h"

PlayerAction playerActionOfKey(unsigned char key)
{
    switch (key) {
    case ' ': return PlayerAction::PlayOrPause;
    case ',': return PlayerAction::FrameBack;
    case '.': return PlayerAction::FrameOn;
    case '-': return PlayerAction::Slower;
    case '+': return PlayerAction::Faster;
    default: return PlayerAction::None;
    }
}

PlayerAction playerActionOfSpecialKey(int key)
{
    switch (key) {
    case SPECIAL_KEY_LEFT: return PlayerAction::SecondBack;
    case SPECIAL_KEY_RIGHT: return PlayerAction::SecondOn;
    case SPECIAL_KEY_HOME: return PlayerAction::ToStart;
    case SPECIAL_KEY_END: return PlayerAction::ToEnd;
    case SPECIAL_KEY_PAGE_UP: return PlayerAction::MarkerBack;
    case SPECIAL_KEY_PAGE_DOWN: return PlayerAction::MarkerOn;
    default: return PlayerAction::None;
    }
}

std::string playerKeyHelp()
{
    // This text is fixed, so a changed binding or FRAMES_PER_SECOND_STEP must be changed here too.
    return "Na reproducao de uma fita (--replay na janela, Assistir na pagina):\n"
           "        espaco  pausa ou segue            , / .   quadro anterior / seguinte\n"
           "        <- / -> um segundo (100 quadros)  Home / End  inicio / fim da fita\n"
           "        Page Up / Page Down  marcador anterior / seguinte: pausa, nave, camera,\n"
           "                tomada dos controles\n"
           "        - / +   metade / dobro da velocidade      t   assume os controles\n";
}
