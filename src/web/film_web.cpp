// The web build writes no films: the browser has no libpng, and a page that
// wants pictures of its canvas takes them itself.
#include "tape/film.h"

bool openFilm(Film&, std::string& reason)
{
    reason = "o navegador nao grava quadros em PNG";
    return false;
}

void writeFilmFrame(Film&, int, int, const unsigned char*) {}
