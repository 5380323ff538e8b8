/*
 * Turns a text glyph by one fixed step on each timer tick, with the angle kept in the component's
 * own text rotation. The timer runs only while the spinner is both switched on and visible.
 * SetSpinning and visibilityChanged each test both conditions, so switching on and showing may
 * come in either order. Create refuses a bad period before it builds anything.
 */
#include "widgets/Spinner.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/logic/ParameterControlMaths.h"

#include "basictools/xml_tools/XmlRequire.h"

#include "basictools/xml_tools/CException.h"

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

Spinner::Spinner(const std::string& name, float period)
    : SmartComponent(name), mStep(Widgets::SpinnerStep(period))
{
    RegisterSlot("SetSpinning", e_void_int, std::function<void(int)>([this](int on) { SetSpinning(on); }));
}

Spinner::~Spinner()
{
    stopTimer();
}

Spinner* Spinner::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const NumericConstants& numeric = shared.mNumericConstants;
    const bool spinning = GetBoolAttribute("spinning", node, style, true, numeric);
    const XmlAttribute* periodAttribute = GetAttribute("period", node, style);
    XmlRequireAttribute(periodAttribute, "widgets/Spinner", __LINE__, "period", std::string(node->name()));
    const double period =
        EvaluateExpression(std::string(periodAttribute->value(), periodAttribute->value_size()), numeric);
    // A period of 0 or below would turn at an infinite or backward speed.
    if (!(period > 0.0))
    {
        // The negated test also catches a NaN period, which a plain "period <= 0.0" would let
        // through.
        throw CException("spinner " + name + ": period must be above 0", "widgets/Spinner", __LINE__);
    }
    auto spinner = std::make_unique<Spinner>(name, static_cast<float>(period));
    spinner->SetSpinning(spinning ? 1 : 0);
    return spinner.release();
}

void Spinner::SetSpinning(int on)
{
    mSpinning = on != 0;
    if (mSpinning)
    {
        // While hidden, nothing starts here; visibilityChanged does it on showing. A running timer
        // is left alone, so a repeated call does not restart its interval.
        if (isVisible() && !isTimerRunning())
        {
            startTimer(kTickMs);
        }
        return;
    }
    stopTimer();
    // Switching off resets the angle, whereas hiding only stops the timer and the glyph later goes
    // on from where it stood.
    SetTextRotation(0.0f, 0);
    repaint();
}

float Spinner::GetPeriod() const
{
    // Worked back from the stored step, so rounding can make it differ slightly from the period
    // passed in.
    return Widgets::SpinnerPeriod(mStep);
}

void Spinner::visibilityChanged()
{
    if (mSpinning && isVisible())
    {
        startTimer(kTickMs);
    }
    else
    {
        stopTimer();
    }
}

void Spinner::timerCallback()
{
    SetTextRotation(Widgets::SpinnerNextAngle(GetTextRotation(), mStep), 0);
    repaint();
}

} // namespace Vantrel::JuceVantrelLib
