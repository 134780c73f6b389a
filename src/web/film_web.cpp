// The web build writes no films: the browser has no libpng, and a page that
// wants pictures of its canvas takes them itself. The first frame says so.
#include "messages/messages.h"
#include "tape/film.h"

void writeFilmFrame(Film& film, int, int, const unsigned char*)
{
    if (!film.failed)
        printError("o navegador nao grava quadros em PNG");
    film.failed = true;
}
