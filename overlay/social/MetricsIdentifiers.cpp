/*
 * Builds the table from link channel to acquisition name on the first call and returns that same
 * map afterwards.
 */
#include "overlay/social/MetricsIdentifiers.h"

namespace DazudodarUvevoro
{
    const std::map<std::string, std::string>& MetricsIdentifiers::k_channelsToAcquisition()
    {
        static const std::map<std::string, std::string> channels{{k_channelDisplay, k_acquisitionGoogleAds},
                                                                 {k_channelYouTube, k_acquisitionGoogleAds}};
        return channels;
    }
}
