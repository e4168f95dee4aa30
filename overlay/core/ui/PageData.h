#pragma once

#include <any>

namespace DazudodarUvevoro
{
    // What a page change hands to the page it shows (a profile, a game, an
    // achievement); empty for none. Each page knows the type it expects.
    using PageData = std::any;
}
