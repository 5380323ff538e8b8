#include "DeclarativeUI/OpenGLRenderState.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

OpenGLRenderState::OpenGLRenderState() = default;
OpenGLRenderState::~OpenGLRenderState() = default;

void OpenGLRenderState::SetMaxDisplayScale(float scale)
{
    mMaxDisplayScale.store(std::max(1.0f, scale), std::memory_order_relaxed);
}

void OpenGLRenderState::SetOwner(SmartComponent* owner, juce::OpenGLContext* context)
{
    mOwner = owner;
    mContext = context;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
