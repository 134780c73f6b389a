/*
 * Words the closing advice of messages in one of two sets, chosen at compile time by
 * __EMSCRIPTEN__: fixed phrases for the page, and on the desktop phrases with the folder put
 * through escapedText.
 */
#include "main/advice.h"

#include <unistd.h>

#include "main/command_line.h"
#include "messages/messages.h"

#ifdef __EMSCRIPTEN__

std::string scenarioAdvice(const std::string&)
{
    return "abra com \"Abrir\" (ou solte na página) os arquivos de um cenário, com o seu input.txt, ou a pasta deles";
}

std::string allFindingsAdvice(const std::string&) { return "veja todos em \"O que a conferência encontra\""; }

std::string otherScenarioAdvice() { return "confira a fita sobre o cenário com que ela foi gravada"; }

std::string placeSearched(const std::string&) { return "entre os arquivos do cenário"; }

#else

std::string scenarioAdvice(const std::string& folderGiven)
{
    // getcwd gives null when the path does not fit these 4096 bytes or cannot be read; folderGiven
    // then stands in, and it may be empty.
    char here[4096];
    const std::string searched = escapedText(getcwd(here, sizeof here) ? here : folderGiven);
    const std::string example = "flightsim " + shippedExamplesFolder() + "/island";
    if (!folderGiven.empty())
        return "procurado na pasta dada, " + searched + "; passe a pasta de um cenario, por exemplo " + example;
    return "procurado na pasta atual, " + searched +
           "; para voar um cenario, rode o programa na pasta dele ou passe a pasta: flightsim PASTA (por exemplo " +
           example + ")";
}

std::string allFindingsAdvice(const std::string& folderGiven)
{
    // The space belongs to the folder: island gives "flightsim --check island", no folder just
    // "flightsim --check".
    return "veja todos com flightsim --check" + (folderGiven.empty() ? "" : " " + escapedText(folderGiven));
}

std::string otherScenarioAdvice() { return "--force reproduz assim mesmo"; }

std::string placeSearched(const std::string& searched) { return "em " + escapedText(searched); }

#endif
