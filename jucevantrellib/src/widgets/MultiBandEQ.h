#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/WidgetModels/EqualiserMaths.h"
#include "jucevantrellib/widgets/DraggablePoint.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::MappingTools
{
class Mapping;
}

namespace Vantrel::JuceVantrelLib
{

// One band over its own parameters; it keeps their current values and
// its magnitude on the display's frequency axis.
class MultiBandEQBand : public DeclarativeUI::IViewControlled
{
public:
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void BandChanged(MultiBandEQBand* band, size_t index) = 0;
    };

    enum Role
    {
        kFreq,
        kGain,
        kQ,
        kActive,
        kRoleCount
    };

    // Throws CException for more than four parameters or without Freq or Gain.
    MultiBandEQBand(int type, Owner* owner, size_t index,
                    DeclarativeUI::IParameterControllerGenerator* generator, const std::vector<uint32_t>& ids,
                    const std::vector<std::string>& roleNames);

    void UpdateViewFromModel(uint32_t paramId) override;
    void SetFrequencies(const std::vector<float>& frequencies);
    void SetFreqAndGain(float frequency, float gain);
    void ChangeQ(float delta);
    void ComputeResponse(bool notify);

    int GetType() const { return mType; }
    float GetFrequency() const { return mValues[kFreq]; }
    float GetGain() const { return mValues[kGain]; }
    float GetQ() const { return mValues[kQ]; }
    bool IsActive() const { return mActive; }
    uint32_t GetRoleId(int role) const { return mRoleIds[static_cast<size_t>(role)]; }
    const std::vector<float>& GetResponse() const { return mResponse; }

private:
    float ValueFromPosition(int role, float position) const;
    float PositionFromValue(int role, float value) const;

    Owner* mOwner;
    int mType;
    size_t mIndex;
    std::array<uint32_t, kRoleCount> mRoleIds;
    std::array<float, 3> mValues{1.0f, 0.0f, 0.7f};
    std::array<float, 3> mMinimum{0.0f, 0.0f, 0.0f};
    std::array<float, 3> mMaximum{1.0f, 1.0f, 1.0f};
    std::array<const MappingTools::Mapping*, 3> mMappings{};
    bool mActive = true;
    std::vector<float> mFrequencies;
    std::vector<float> mResponse;
};

// The response display of an equaliser of any number of bands ("band"
// children: low shelf, high shelf or peak, each over its own Freq, Gain and
// optional Q and Active parameters): a log frequency grid, the product of the
// active bands' magnitudes, one point per active band. A left drag moves a
// band's frequency and gain, a right drag its Q, a double click resets its
// gain to 0 dB, a press selects it in the optional "EditedBand" parameter.
// Message thread only.
class MultiBandEQ : public DeclarativeUI::SmartComponent,
                    public DeclarativeUI::IViewControlledWithParamList,
                    public DraggablePoint::Owner,
                    public MultiBandEQBand::Owner
{
public:
    using Band = MultiBandEQBand;

    static constexpr int kPointReferenceSize = 26;
    static constexpr float kPointSize = 64.0f;
    static constexpr float kQPerPixel = 1.0f / 2500.0f;

    MultiBandEQ(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                const std::vector<uint32_t>& ids, const std::vector<std::string>& titles);
    ~MultiBandEQ() override;

    // The builder of "multibandeq": attributes, then the "band" children.
    static MultiBandEQ* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared);

    // IViewControlled: the widget does not follow outside band selections.
    void UpdateViewFromModel(uint32_t) override {}
    // DraggablePoint::Owner
    void PointDragged(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointPressed(DraggablePoint* point, int index, juce::Point<int> centre,
                      const juce::MouseEvent& event) override;
    void PointDoubleClicked(DraggablePoint* point, int index, const juce::MouseEvent& event) override;
    // MultiBandEQBand::Owner
    void BandChanged(MultiBandEQBand* band, size_t index) override;

    size_t GetBandCount() const { return mBands.size(); }
    Band& GetBand(size_t index) const { return *mBands[index]; }
    DraggablePoint* GetPoint(size_t index) const { return mPoints[index].get(); }
    const std::vector<float>& GetCurveRows() const { return mCurve; }
    const WidgetModels::MultiBandEq::SAxis& GetAxis() const { return mAxis; }
    juce::Colour GetGridColour() const { return mGridColour; }

    void UpdateAfterChildrenLoading() override {}
    void LayoutChildren() override;
    void DrawContent(juce::Graphics& g) override;

private:
    void BuildBands(const DeclarativeUI::XmlNode* node, DeclarativeUI::SShared& shared);
    void ComputeCurve();
    void PlacePoint(size_t index);
    void SetPointsColour(const std::string& text);

    std::vector<std::unique_ptr<Band>> mBands;
    std::vector<std::unique_ptr<DraggablePoint>> mPoints;
    juce::Point<int> mPressPosition;
    WidgetModels::MultiBandEq::SAxis mAxis;
    std::vector<float> mCurve;
    juce::Colour mGridColour = juce::Colours::black;
};

} // namespace Vantrel::JuceVantrelLib
