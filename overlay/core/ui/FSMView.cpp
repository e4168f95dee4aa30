/*
 * Keeps the given animator in a handle, from which FSMAnimator reads it.
 */
#include "overlay/core/ui/FSMView.h"

#include "platform/anim/Animator.h"

namespace DazudodarUvevoro
{
    void FSMView::SetFSMAnimator(Platform::Animator* animator) { m_fsmAnimator = animator; }
}
