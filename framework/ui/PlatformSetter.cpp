/*
 * Switches three lists of objects on waking; hiding comes before showing, so an object in both a
 * hidden and the shown list ends active.
 */
#include "framework/ui/PlatformSetter.h"

#include "framework/util/DeviceUtils.h"
#include "framework/util/SceneObjectExtension.h"

namespace CoreFramework
{
    void PlatformSetter::Awake()
    {
        SceneObjectExtension::SetActive(&m_iOS, false);
        const bool kindle = DeviceUtils::IsKindle();
        SceneObjectExtension::SetActive(kindle ? &m_google : &m_amazon, false);
        SceneObjectExtension::SetActive(kindle ? &m_amazon : &m_google, true);
    }
}
