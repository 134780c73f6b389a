/*
 * Both functions advance the same cursor, walk.next, so an option's value has to be asked for
 * right after the option, before another argument is taken.
 */
#include "arguments/arguments.h"

bool nextArgument(ArgumentWalk& walk, Argument& argument)
{
    if (walk.next >= walk.count)
        return false;
    argument = Argument{};
    argument.word = walk.words[walk.next++];
    if (!walk.optionsEnded && argument.word == "--") {
        walk.optionsEnded = true;
        return nextArgument(walk, argument);
    }
    argument.isOption = !walk.optionsEnded && argument.word.size() > 1 && argument.word[0] == '-';
    argument.name = argument.word;
    const size_t equals = argument.word.find('=');
    // Only words that start with two dashes are split: --size=100 gives the name --size and the
    // value 100, while -s=100 keeps its whole text as the name.
    if (argument.isOption && argument.word.rfind("--", 0) == 0 && equals != std::string::npos) {
        argument.name = argument.word.substr(0, equals);
        argument.value = argument.word.substr(equals + 1);
        argument.attached = true;
    }
    return true;
}

bool optionValue(ArgumentWalk& walk, Argument& argument, std::string& value)
{
    if (argument.attached) {
        value = argument.value;
        return true;
    }
    if (walk.next >= walk.count)
        return false;
    value = walk.words[walk.next++];
    return true;
}
