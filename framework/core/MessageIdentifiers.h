/*
 * Gives message ids as compile-time constants, so that sender and listener share one number.
 */
#pragma once

namespace CoreFramework
{
    struct MessageIdentifiers
    {
        static constexpr int k_restartGame = 1;
    };
}
