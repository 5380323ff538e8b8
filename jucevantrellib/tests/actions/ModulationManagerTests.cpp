// The modulation manager over the fake parameter model: three sources
// (title buttons T0..T2, amount probes A0..A2) and two destinations
// (recording destinations D0, D1 with select buttons S0, S1), amounts at
// 100 + s + 3 x d. The description's errors, the selection and rebinding,
// hover, the only-one-src clean-up, the removal menu, the sidechain flags,
// group forwarding, and deleted components.
#include "actions/ModulationManager.h"

#include "jucevantrellib/actions/ModulationManagerDest.h"
#include "widgets/ButtonControlled.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ActionsSnippet.h"
#include "testsupport/ui/MenuRunner.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/SharedBuilder.h"
#include "testsupport/ui/UiTestSupport.h"

#include "actions/ModMatrixManager.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

using namespace Vantrel::TestSupport::Ui;
using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// A bound destination that records what the manager tells it.
class FakeModDest : public BoundProbe, public ModulationManagerDest
{
public:
    // The default indices match the id list Components() passes, {10 + i, 100, 200, 300}: position
    // 0 is the destination's own parameter, 1 its amount, 2 its activated flag, 3 its assigned
    // flag. Changing that list means changing these defaults too.
    FakeModDest(const std::string& name, IParameterControllerGenerator* generator,
                const std::vector<uint32_t>& ids, int amountIndex = 1, int activatedIndex = 2,
                int assignedIndex = 3, float neutral = 0.5f)
        : BoundProbe(name, generator, ids), mAmountIndex(amountIndex), mActivatedIndex(activatedIndex),
          mAssignedIndex(assignedIndex), mNeutral(neutral)
    {
    }
    int GetAmountParamIndex() override { return mAmountIndex; }
    int GetActivatedParamIndex() override { return mActivatedIndex; }
    int GetAssignedParamIndex() override { return mAssignedIndex; }
    // Appends instead of overwriting, so a test comparing with a one-element vector also proves
    // that the index was given exactly once.
    void SetDestIndex(int index) override { mDestIndices.push_back(index); }
    // 0.5 by default, the same value the fixture gives the amounts, so a pair counts as unassigned
    // until a test moves it off 0.5.
    float GetNeutralAmount() override { return mNeutral; }
    void SetSourceFocused(bool focused) override { mFocused.push_back(focused); }
    void OnParamIdChanged(int index, uint32_t id) override { mRebinds.emplace_back(index, id); }

    int mAmountIndex;
    int mActivatedIndex;
    int mAssignedIndex;
    float mNeutral;
    std::vector<int> mDestIndices;
    std::vector<bool> mFocused;
    std::vector<std::pair<int, uint32_t>> mRebinds;
};

// Bound, but not answering its owner's signal names.
class UnsignalledBound : public ProbeComponent, public IViewControlled
{
public:
    // Bound to a parameter, so it passes the "doesn't control a parameter" check, and fails later
    // for want of the signal ParameterValueChangedWithParamId. It serves the row "amount without
    // the signal".
    UnsignalledBound(const std::string& name, IParameterControllerGenerator* generator, uint32_t id)
        : ProbeComponent(name), IViewControlled(generator, id, nullptr)
    {
    }
    void UpdateViewFromModel(uint32_t) override {}
};

using QuarantinedTitle = Quarantined<ButtonControlled>;
using QuarantinedBound = Quarantined<BoundProbe>;
using QuarantinedDest = Quarantined<FakeModDest>;

// The param attribute is a name that the fixture's mGetParamId turns into an id, here 100, 1 and
// 2; the title is the role the manager looks for.
const std::string kRoles = R"(<multiple_params param="Amount 0" title="first-amount"/>)"
                           R"(<multiple_params param="Src" title="current-mod-src"/>)"
                           R"(<multiple_params param="Dest" title="current-mod-dest"/>)";
// Each role names just the first id of its block (200, 300, 400, 500), and the manager derives the
// rest by offset. It has to stay below kRoles, as constants of one source file are initialised in
// order of definition.
const std::string kAllRoles = kRoles + R"(<multiple_params param="Act 0" title="first-activated"/>)"
                                       R"(<multiple_params param="Assigned 0" title="first-dest-assigned"/>)"
                                       R"(<multiple_params param="SC 0" title="first-sidechain"/>)"
                                       R"(<multiple_params param="SCA 0" title="first-sidechain-amount"/>)";
// The order of the children gives the indices: T0 is source 0, D1 is destination 1.
const std::string kRouting =
    R"(<src title="T0" amount="A0"/><src title="T1" amount="A1"/>)"
    R"(<src title="T2" amount="A2"/><dest title="D0" select="S0"/><dest title="D1" select="S1"/>)";

// Order of use: set model values, call Make(), then click. A test that has to touch the components
// or the styles before the build calls Components() itself and passes fresh = false to Make().
class ModManager : public ::testing::Test
{
public:
    ModManager()
    {
        // Item 0 stands for no source, so source s is item s + 1. With four items the normalised
        // value of item k is k / 3, and for the three items of Dest it is k / 2.
        mModel.Add(1, "Src", {"None", "LFO 1", "LFO 2", "Env"});
        mModel.Add(2, "Dest", {"None", "Cutoff", "Drive"});
        mModel.Add(3, "Two", {"None", "a", "b"});
        // Six pairs, three sources times two destinations. Pair (s, d) sits at offset s + 3 x d in
        // each of the four blocks, so source 1 toward destination 1 is offset 4: amount 104,
        // activated 204, sidechain 404, sidechain amount 504.
        for (uint32_t i = 0; i < 6; ++i)
        {
            const std::string n = std::to_string(i);
            mModel.Add(100 + i, "Amount " + n, {}, 0.5f);
            mModel.Add(200 + i, "Act " + n, {}, 0.0f);
            mModel.Add(400 + i, "SC " + n, {"none", "s1", "s2", "s3", "s4", "s5"});
            mModel.Add(500 + i, "SCA " + n, {}, 0.0f);
        }
        // One assigned flag per destination, not per pair, hence two ids and not six.
        mModel.Add(300, "Assigned 0");
        mModel.Add(301, "Assigned 1");
        mModel.Add(10, "Cutoff");
        mModel.Add(11, "Drive");
        // A two-by-two matrix over the same amounts.
        for (uint32_t i = 0; i < 2; ++i)
        {
            // The rows list the same items as Src and the columns the same as Dest, so the matrix
            // sees three sources and two destinations, like the manager.
            mModel.Add(600 + i, "Row " + std::to_string(i), {"None", "LFO 1", "LFO 2", "Env"});
            mModel.Add(610 + i, "Col " + std::to_string(i), {"None", "Cutoff", "Drive"});
        }
        for (uint32_t i = 0; i < 4; ++i)
        {
            mModel.Add(620 + i, "Cell " + std::to_string(i), {}, 0.5f);
        }
    }

    // A fresh snippet with the usual components; quarantined ones when asked.
    void Components(bool quarantined = false)
    {
        // Disconnects the recorders of the previous round before the snippet that owns the old
        // manager is replaced.
        mManagerSignals.clear();
        mSnippet = std::make_unique<ActionsSnippet>(mModel);
        mSnippet->Shared().mGetParamId = [this](const std::string&, const std::string& name, bool&)
        { return mModel.IdOf(name); };
        // These are plain pointers into the snippet just replaced, so they are emptied before the
        // new components are pushed; otherwise mT[0] would still point at a destroyed button.
        mT.clear();
        mA.clear();
        mD.clear();
        mS.clear();
        mM.clear();
        for (uint32_t i = 0; i < 3; ++i)
        {
            const std::string n = std::to_string(i);
            if (quarantined)
            {
                mT.push_back(Own(new QuarantinedTitle("T" + n, true, &mModel, 1u)));
                mA.push_back(Own(new QuarantinedBound("A" + n, &mModel, std::vector<uint32_t>{100})));
            }
            else
            {
                // All the title buttons are bound to id 1, the current source, and the select
                // buttons below to id 2, the current destination. The manager refuses any other
                // binding.
                mT.push_back(&mSnippet->Add<ButtonControlled>("T" + n, true, &mModel, 1u));
                // The amount probes all start on id 100. A test that later finds 103 + s here thus
                // knows the manager rebound them.
                mA.push_back(&mSnippet->Add<BoundProbe>("A" + n, &mModel, std::vector<uint32_t>{100}));
            }
        }
        for (uint32_t i = 0; i < 2; ++i)
        {
            const std::string n = std::to_string(i);
            // Both destinations start on the same amount, activated and assigned ids; just the
            // first id differs. The manager has to move each one to its own pair.
            const std::vector<uint32_t> ids{10 + i, 100, 200, 300};
            if (quarantined)
            {
                mD.push_back(Own(new QuarantinedDest("D" + n, &mModel, ids)));
                mS.push_back(Own(new QuarantinedTitle("S" + n, true, &mModel, 2u)));
            }
            else
            {
                mD.push_back(&mSnippet->Add<FakeModDest>("D" + n, &mModel, ids));
                mS.push_back(&mSnippet->Add<ButtonControlled>("S" + n, true, &mModel, 2u));
            }
        }
        for (int i = 0; i < 4; ++i)
        {
            mM.push_back(&mSnippet->Add<ProbeComponent>("M" + std::to_string(i)));
        }
        // The buttons take presses released inside them.
        for (SmartComponent* c :
             std::vector<SmartComponent*>{mT[0], mT[1], mT[2], mS[0], mS[1], mD[0], mD[1]})
        {
            // Click() presses at (5, 5), which lies inside 40 x 20. Without a size the release
            // would fall outside the component and not count as a click.
            c->setSize(40, 20);
        }
        // Components for the error rows. P controls no parameter, U lacks the value signal, TX is
        // a button on the destination parameter where a title needs the source one, and SX is the
        // reverse for a select.
        mSnippet->Add<ProbeComponent>("P");
        mSnippet->Add<UnsignalledBound>("U", &mModel, 100u);
        mSnippet->Add<ButtonControlled>("TX", true, &mModel, 2u);
        mSnippet->Add<ButtonControlled>("SX", true, &mModel, 1u);
    }
    template <class T> T* Own(T* component)
    {
        // The snippet takes ownership; the returned pointer stays valid until the component is
        // deleted or the snippet is replaced.
        mSnippet->Own(std::unique_ptr<SmartComponent>(component));
        return component;
    }

    // Builds one manager titled M and connects the recorders. With fresh = false the present
    // components are kept, along with the styles and slots a test has put on them. A failed build
    // returns before the recorders are connected, as there is no manager to ask for signals.
    bool Make(const std::string& attributes, const std::string& children = kRouting,
              const std::string& params = kRoles, bool fresh = true)
    {
        if (fresh)
        {
            Components();
        }
        if (!mSnippet->Build("<actions><modulationmanager title=\"M\" " + attributes + ">" + params +
                             children + "</modulationmanager></actions>"))
        {
            return false;
        }
        Record("FocusedSrc", [this](int k) { mFocused.push_back(k); });
        SFunctionInfo signal;
        // Recorded if the manager offers it, and passed over otherwise, so descriptions with and
        // without signal-assigned-to-dst share this helper. The pairs are (assigned flag, source
        // index), in that order.
        if (M().GetSignal("SrcAssignedToCurrentDst", signal))
        {
            // The cast must name the exact signature, void(int, int): boost::any_cast throws on
            // any other type.
            boost::any_cast<boost::signals2::signal<void(int, int)>*>(signal.mFunction)
                ->connect([this](int assigned, int s) { mAssigned.emplace_back(assigned, s); });
        }
        return true;
    }
    void Record(const std::string& name, std::function<void(int)> callback)
    {
        SFunctionInfo signal;
        ASSERT_TRUE(M().GetSignal(name, signal)) << name;
        // The connection is kept as a scoped one, so clearing mManagerSignals stops the callback.
        // That matters where the callback captures a local of the test, like the vector "any" in
        // GroupForwarding.
        mManagerSignals.push_back(boost::any_cast<boost::signals2::signal<void(int)>*>(signal.mFunction)
                                      ->connect(std::move(callback)));
    }
    // Dereferences without a check, so it is for use after a successful Make() and before
    // DestroyActions().
    ModulationManager& M() { return *mSnippet->Action<ModulationManager>("M"); }
    void Click(SmartComponent& c, juce::ModifierKeys mods = LeftButton())
    {
        // The handlers are called directly with a press and a release at one point; no window or
        // message loop takes part.
        c.mouseDown(MouseEventAt(c, 5, 5, mods));
        c.mouseUp(MouseEventAt(c, 5, 5, mods));
    }
    void Enter(SmartComponent& c) { c.mouseEnter(MouseEventFor(c)); }
    void Exit(SmartComponent& c) { c.mouseExit(MouseEventFor(c)); }
    float Value(uint32_t id) { return mModel.Find(id)->mValue; }
    // The last round of "SrcAssignedToCurrentDst" (the rebound amount
    // components report their values, each report giving a round too).
    std::vector<std::pair<int, int>> LastThree() const
    {
        // One round has three entries, one per source. A shorter list is returned whole, as end()
        // - 3 would step before its beginning.
        return mAssigned.size() < 3 ? mAssigned
                                    : std::vector<std::pair<int, int>>(mAssigned.end() - 3, mAssigned.end());
    }
    static juce::ModifierKeys RightButton()
    {
        return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
    }

    // Declared before the snippet, so it is destroyed after it: the components hold controllers
    // made by this model.
    FakeParamModel mModel;
    std::unique_ptr<ActionsSnippet> mSnippet;
    std::vector<ButtonControlled*> mT;
    std::vector<BoundProbe*> mA;
    std::vector<FakeModDest*> mD;
    std::vector<ButtonControlled*> mS;
    std::vector<ProbeComponent*> mM;
    std::vector<int> mFocused;
    std::vector<std::pair<int, int>> mAssigned;
    // Declared last, so it is destroyed first, and the recorders are disconnected while mFocused
    // still exists.
    std::vector<boost::signals2::scoped_connection> mManagerSignals;
};

} // namespace

// Each row gets new components, fails to build, and is compared by exact text and by the place
// that raised the error. A row reaches its check by passing the earlier ones, so the contents of
// the rows depend on the order of the manager's checks.
TEST_F(ModManager, DescriptionErrorsGiveTheirTexts)
{
    SharedBuilder styles;
    const XmlNode* destStyle = styles.Parse(R"(<style><dest title="D1"/></style>)");
    const XmlNode* srcStyle = styles.Parse(R"(<style><src title="T2"/></style>)");
    struct SRow
    {
        const char* mLabel;
        std::string mAttributes;
        std::string mChildren;
        std::string mParams;
        std::string mMessage;
        std::string mLocation;
    };
    const std::string unit = "actions/ModulationManager";
    // The counts need care. Two empty sources want a parameter of 3 values, but Src has 4; with
    // three sources that check passes and one destination wants 2 values where Dest has 3. Rows
    // about later checks therefore pad with empty src and dest elements up to three and two. "no
    // current source" gives two parameters, enough for the count check, but neither has the role.
    const SRow rows[] = {
        {"transparent white", R"(src-color-assigned="00FFFFFF")", kRouting, kRoles,
         "Cannot use transparentwhite colour for attribute src-color-assigned on component "
         "modulationmanageras it is "
         "the default value",
         "Create"},
        {"one parameter", "", kRouting, R"(<multiple_params param="Amount 0" title="first-amount"/>)",
         "M: ModulationManager requires at least 2 parameters: first mod amount and current mod src", unit},
        {"title unknown", "", R"(<src title="Ghost"/>)", kRoles, "M: src: Component Ghost not found.", unit},
        {"title no button", "", R"(<src title="A0"/>)", kRoles,
         "M: src: Component A0 not a buttoncontrolled.", unit},
        {"amount unknown", "", R"(<src amount="Ghost"/>)", kRoles, "M: Amount Component Ghost not found.",
         unit},
        {"amount unbound", "", R"(<src amount="P"/>)", kRoles,
         "M: Amount Component P doesn't control a parameter.", unit},
        {"sc-amount unknown", "", R"(<src sc-amount="Ghost"/>)", kRoles,
         "M: sc-amount Component Ghost not found.", unit},
        {"sc-amount unbound", "", R"(<src sc-amount="P"/>)", kRoles,
         "M: sc-amount Component P doesn't control a parameter.", unit},
        {"sidechain unknown", "", R"(<src sidechain="Ghost"/>)", kRoles,
         "M: sidechain Component Ghost not found.", unit},
        {"sidechain unbound", "", R"(<src sidechain="P"/>)", kRoles,
         "M: sidechain Component P doesn't control a parameter.", unit},
        {"dest unknown", "", R"(<dest title="D0;Ghost"/>)", kRoles, "M: Component Ghost not found.", unit},
        {"select unknown", "", R"(<dest select="Ghost"/>)", kRoles, "M: Component Ghost not found.", unit},
        {"dest unbound", "", R"(<dest title="P"/>)", kRoles, "M: Component P doesn't control a parameter.",
         unit},
        {"dest no destination", "", R"(<dest title="A0"/>)", kRoles,
         "M: Component A0 doesn't have a parameter for modulation amount.", unit},
        {"four groups", "", R"(<dest title="D0" group="1,2,3,4"/>)", kRoles,
         "M: dests are currently limited to 3 groups maximum.", unit},
        {"misc unknown", "", R"(<misc title="Ghost" group="1"/>)", kRoles,
         "M: src: Component Ghost not found.", unit},
        {"no current source", "", kRouting,
         R"(<multiple_params param="Amount 0" title="first-amount"/><multiple_params param="Act 0" title="first-activated"/>)",
         "M: Missing required parameter .", "CheckRequiredParams"},
        {"source items", "", R"(<src/><src/>)", kRoles,
         "M: modulationmanager has 2 sources, but the param for current mod source has 4 discrete values. It "
         "should "
         "have 3 values. (counting the value 0 for no src)",
         unit},
        {"destination items", "", R"(<src/><src/><src/><dest/>)", kRoles,
         "M: modulationmanager has 1 destinations, but the param for current mod dest has 3 discrete values. "
         "It "
         "should have 2 values. (counting the value 0 for no dest)",
         unit},
        {"title on another parameter", "", R"(<src title="TX"/><src/><src/><dest/><dest/>)", kRoles,
         "M: src 0: component TX should be a buttoncontrolled connected to the current-mod-src param.", unit},
        {"select on another parameter", "", R"(<src/><src/><src/><dest select="SX"/><dest/>)", kRoles,
         "M: dest 0: 'select' component SX should be a buttoncontrolled connected to the current-mod-dest "
         "param.",
         unit},
        {"amount without the signal", "", R"(<src amount="U"/><src/><src/><dest/><dest/>)", kRoles,
         "ModulationManager: Src Amount component should have a signal ParameterValueChangedWithParamId",
         unit},
        {"dests in both", R"(predefined-style="dests")", R"(<src/><src/><src/><dest title="D0"/>)", kRoles,
         "M: can't have dest nodes in the predefined-style if there are dests in the modulationmanager node. "
         "(the "
         "order would be ambiguous)",
         unit},
        {"srcs in both", R"(predefined-style="srcs")", R"(<src/><src/>)", kRoles,
         "M: can't have src nodes in the predefined-style if there are srcs in the modulationmanager node. "
         "(the order "
         "would be ambiguous)",
         unit},
        {"slot type", "", kRouting + R"(<slot title="X" transfer-to-group="1" slot="s" type="float"/>)",
         kRoles, R"(M: slot "type" must be "string", "int" or "void".)", unit},
        {"signal type", "",
         kRouting + R"(<signal title="X" from-group="1" signal="s" type="void" combine="Or"/>)", kRoles,
         R"(M: signal "type" only supports "int".)", unit},
        {"signal combine", "",
         kRouting + R"(<signal title="X" from-group="1" signal="s" type="int" combine="Xor"/>)", kRoles,
         R"(M: signal "combine" method must be "Or" or "And".)", unit},
        {"signal without members", "",
         kRouting + R"(<signal title="X" from-group="9" signal="Probe_e_void_int" type="int" combine="Or"/>)",
         kRoles, "SignalDispatcher M_internal_dispatcher: slot Or requires a 'nb-generated-slots' attribute",
         "actions/SignalDispatcher"},
    };
    for (const SRow& row : rows)
    {
        Components();
        // Registered anew for each row because Components() has just made a new snippet; the
        // parsed nodes themselves are shared.
        mSnippet->Shared().mPredefinedStyles["dests"] = destStyle;
        mSnippet->Shared().mPredefinedStyles["srcs"] = srcStyle;
        // fresh is false here: a rebuild inside Make() would drop the two styles just registered.
        EXPECT_FALSE(Make(row.mAttributes, row.mChildren, row.mParams, false)) << row.mLabel;
        EXPECT_EQ(mSnippet->ErrorMessage(), row.mMessage) << row.mLabel;
        EXPECT_EQ(mSnippet->ErrorLocation(), row.mLocation) << row.mLabel;
    }
    // A member without the forwarded slot fails in the dispatcher.
    Components();
    // kRouting gives no groups, so the destinations' group entries are all 0 and
    // transfer-to-group="0" does find members. They have no slot named "Nothing", which is what
    // the dispatcher reports.
    EXPECT_FALSE(Make("", kRouting + R"(<slot title="X" transfer-to-group="0" slot="Nothing" type="int"/>)",
                      kRoles, false));
    EXPECT_EQ(mSnippet->ErrorLocation(), "actions/SignalDispatcher") << mSnippet->Error();
}

TEST_F(ModManager, RecordsIndicesAndGroups)
{
    ASSERT_TRUE(Make("", kRouting)) << mSnippet->Error();
    // 100 + 2 + 3 x 1 = 105, and the next line goes back: offset 5 gives source 5 % 3 = 2 and
    // destination 5 / 3 = 1.
    EXPECT_EQ(M().GetPairParamId(100, 2, 1), 105u);
    EXPECT_EQ(M().GetSrcDestFromParamId(100, 105), (std::pair<int64_t, int64_t>{2, 1}));
    // Offset 6 is the first one past the six pairs, so both halves come back as -1.
    EXPECT_EQ(M().GetSrcDestFromParamId(100, 106), (std::pair<int64_t, int64_t>{-1, -1}));
    // The source has to be range-checked before the sum: 100 + 3 + 0 is 103, a real id that
    // belongs to pair (0, 1). 0xFFFFFFFF is the answer for no parameter.
    EXPECT_EQ(M().GetPairParamId(100, 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(M().GetPairParamId(100, 0, 2), 0xFFFFFFFFu);
    EXPECT_EQ(mD[0]->mDestIndices, std::vector<int>{0});
    EXPECT_EQ(mD[1]->mDestIndices, std::vector<int>{1});

    // Two titles and one amount: two records of one source, the second
    // without amount; an empty source still counts. ";" names two records of
    // one destination, the select going to the first.
    ASSERT_TRUE(Make("", R"(<src title="T0" title="T1" amount="A0"/><src/><src/>)"
                         R"(<dest title="D0;D1" select="S0" group="2"/><dest/>)"))
        << mSnippet->Error();
    // Three src elements, yet two records: the first element gives one per title, both with index
    // 0, and the empty ones give none. The empty ones still raise the source count to the three
    // that Src needs.
    ASSERT_EQ(M().GetSrcs().size(), 2u);
    EXPECT_EQ(M().GetSrcs()[0].mIndex, 0u);
    EXPECT_EQ(M().GetSrcs()[1].mIndex, 0u);
    EXPECT_EQ(M().GetSrcs()[0].mAmount, mA[0]);
    EXPECT_EQ(M().GetSrcs()[1].mTitle, mT[1]);
    EXPECT_EQ(M().GetSrcs()[1].mAmount, nullptr);
    ASSERT_EQ(M().GetDests().size(), 2u);
    EXPECT_EQ(M().GetDests()[0].mSelect, mS[0]);
    EXPECT_EQ(M().GetDests()[1].mSelect, nullptr);
    EXPECT_EQ(M().GetDests()[1].mIndex, 0u);
    EXPECT_EQ(M().GetDests()[0].mGroups, (std::array<int, 3>{2, 0, 0}));

    // A style's destinations after the element's sources are accepted.
    Components();
    SharedBuilder styles;
    mSnippet->Shared().mPredefinedStyles["dests"] =
        styles.Parse(R"(<style><dest title="D0" group="1,,3"/><dest title="D1"/></style>)");
    ASSERT_TRUE(Make(R"(predefined-style="dests")", R"(<src title="T0"/><src/><src/>)", kRoles, false))
        << mSnippet->Error();
    ASSERT_EQ(M().GetDests().size(), 2u);
    EXPECT_EQ(M().GetDests()[1].mIndex, 1u);
    // The gap in "1,,3" keeps its place as 0 instead of moving the 3 forward. Group 0 therefore
    // matches destinations with an unfilled entry, which GroupForwarding relies on.
    EXPECT_EQ(M().GetDests()[0].mGroups, (std::array<int, 3>{1, 0, 3}));
}

// Follows one manager through destination, source, destination and back to source. Choosing one
// side writes "None" to the other side's parameter, and the components are rebound to the pairs of
// the side now current.
TEST_F(ModManager, SourceAndDestinationAreNeverCurrentTogether)
{
    mModel.Find(104)->mValue = 0.8f; // source 1 toward destination 1
    ASSERT_TRUE(
        Make(R"(signal-assigned-to-dst="1" src-color-assigned="FFC04020" src-color-default="FF303030")",
             kRouting, kAllRoles))
        << mSnippet->Error();
    // The assigned parameters, bound once.
    EXPECT_EQ(mD[0]->GetParamIdFromIdx(size_t{3}), 300u);
    // Destination 1 moves from 300 to 301 during the build, before any click, since this binding
    // depends on the destination alone and not on the current source.
    EXPECT_EQ(mD[1]->GetParamIdFromIdx(size_t{3}), 301u);
    EXPECT_EQ(M().GetCurrentSrc(), -1);

    // A destination: the sources' amounts follow it, the buttons take their colours.
    mAssigned.clear();
    Click(*mS[1]);
    EXPECT_EQ(M().GetCurrentDest(), 1);
    for (size_t s = 0; s < 3; ++s)
    {
        // Destination 1 is current, so source s shows 100 + s + 3 x 1 = 103 + s.
        EXPECT_EQ(mA[s]->GetParamIdFromIdx(size_t{0}), 103u + s);
    }
    // Pair (1, 1) is 104, set to 0.8 above and so off the neutral 0.5: T1 takes the assigned
    // colour. Pairs 103 and 105 are still neutral, and T0 keeps the default one.
    EXPECT_EQ(mT[1]->GetBgColourOff(), juce::Colour(0xFFC04020u));
    EXPECT_EQ(mT[0]->GetBgColourOff(), juce::Colour(0xFF303030u));
    EXPECT_EQ(mT[0]->GetBgColour(), juce::Colour(0xFF303030u));
    EXPECT_EQ(LastThree(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {0, 2}}));

    // A source: the destination is cleared, the destinations show the source's amounts.
    mFocused.clear();
    Click(*mT[2]);
    EXPECT_EQ(M().GetCurrentSrc(), 2);
    EXPECT_EQ(M().GetCurrentDest(), -1);
    EXPECT_FLOAT_EQ(Value(2), 0.0f);
    // FocusedSrc carries the item number, source index plus one, so source 2 arrives as 3 and 0
    // means no source.
    EXPECT_EQ(mFocused.back(), 3);
    // With source 2 current, destination d shows offset 2 + 3 x d: 102 and 105 for the amounts,
    // 202 and 205 for the activated flags.
    EXPECT_EQ(mD[0]->GetParamIdFromIdx(size_t{1}), 102u);
    EXPECT_EQ(mD[1]->GetParamIdFromIdx(size_t{1}), 105u);
    EXPECT_EQ(mD[0]->GetParamIdFromIdx(size_t{2}), 202u);
    EXPECT_EQ(mD[1]->GetParamIdFromIdx(size_t{2}), 205u);
    EXPECT_TRUE(mD[0]->mFocused.back());
    EXPECT_TRUE(mT[2]->GetToggleState());

    // The destination again: the source is cleared.
    Click(*mS[0]);
    EXPECT_EQ(M().GetCurrentSrc(), -1);
    EXPECT_EQ(M().GetCurrentDest(), 0);
    EXPECT_FLOAT_EQ(Value(1), 0.0f);
    EXPECT_FALSE(mD[1]->mFocused.back());
    EXPECT_EQ(mFocused.back(), 0);

    // An amount change of the current destination's pair reaches the signal.
    mAssigned.clear();
    // 101 is source 1 toward destination 0, now current, and 0.7 is off neutral, so T1 shows the
    // assigned colour. 106 lies past the last pair and must leave that as it is.
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcAmountChanged", 101, 0.7f)));
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcAmountChanged", 106, 0.7f)));
    EXPECT_EQ(mT[1]->GetBgColourOff(), juce::Colour(0xFFC04020u));

    // Slots: the focused source's notice and the unselection.
    Click(*mT[0]);
    mFocused.clear();
    ASSERT_TRUE(mSnippet->CallSlot<void()>("M", "NotifyFocusedSrc"));
    ASSERT_TRUE(mSnippet->CallSlot<void()>("M", "UnselectModSrc"));
    ASSERT_TRUE(mSnippet->CallSlot<void()>("M", "NotifyFocusedSrc"));
    // The first 1 is source 0 reported on request. The first 0 comes from the unselection itself,
    // the second from the request after it.
    EXPECT_EQ(mFocused, (std::vector<int>{1, 0, 0}));
    EXPECT_EQ(M().GetCurrentSrc(), -1);
}

TEST_F(ModManager, AmountChangesSignalTheCurrentDestination)
{
    ASSERT_TRUE(Make(R"(signal-assigned-to-dst="1")", kRouting)) << mSnippet->Error();
    Click(*mS[0]);
    mAssigned.clear();
    // Pair (1, 0) is 101; (1, 1) is another destination.
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcAmountChanged", 101, 0.7f)));
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcAmountChanged", 104, 0.7f)));
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcAmountChanged", 101, 0.5f)));
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcAmountChanged", 99, 0.7f)));
    // Two entries from four calls: 0.7 on 101 flags source 1, and 0.5 on 101, being neutral,
    // clears it. 104 belongs to destination 1 and 99 lies below the first amount, so neither gives
    // an entry.
    EXPECT_EQ(mAssigned, (std::vector<std::pair<int, int>>{{1, 1}, {0, 1}}));
    // The amount component's own signal reaches the slot.
    mAssigned.clear();
    // The click on S0 bound A0 to 100, so a write to the model makes A0 emit its value signal,
    // which the manager hears. A single change gives one entry, not a round of three.
    mModel.Write(100, 0.9f);
    EXPECT_EQ(mAssigned, (std::vector<std::pair<int, int>>{{1, 0}}));
}

// Hovering starts a timer, and the preview is applied when it fires: timer 0 for sources, timer 1
// for destinations. The test calls timerCallback() by hand, so it neither waits nor needs a
// message loop.
TEST_F(ModManager, HoverPreviewsAfterRest)
{
    ASSERT_TRUE(Make(R"(hover-on-src="1")", kRouting)) << mSnippet->Error();
    Click(*mT[0]);
    // In and out before the timer: the current source is applied again.
    mFocused.clear();
    Enter(*mT[1]);
    EXPECT_EQ(M().GetHoveredSrc(), 1);
    EXPECT_TRUE(M().isTimerRunning(0));
    Exit(*mT[1]);
    EXPECT_EQ(M().GetHoveredSrc(), -1);
    M().timerCallback(0);
    // Both notices name source 0, as 1. Source 1, which would be 2, was left before the timer
    // fired and is not announced.
    EXPECT_EQ(mFocused, (std::vector<int>{1, 1}));
    EXPECT_EQ(mD[0]->GetParamIdFromIdx(size_t{1}), 100u);

    // At rest over the button: the hovered source is shown.
    mFocused.clear();
    Enter(*mT[2]);
    M().timerCallback(0);
    EXPECT_FALSE(M().isTimerRunning(0));
    EXPECT_EQ(mFocused, std::vector<int>{3});
    // Destination 1 shows pair (2, 1) while the current source stays 0: a preview rebinds the
    // views without changing the selection.
    EXPECT_EQ(mD[1]->GetParamIdFromIdx(size_t{1}), 105u);
    EXPECT_EQ(M().GetCurrentSrc(), 0);
    ASSERT_TRUE(mSnippet->CallSlot<void()>("M", "NotifyFocusedSrc"));
    // While a source is hovered, the notice names it and not the current one.
    EXPECT_EQ(mFocused.back(), 3);
    Exit(*mT[2]);

    // A destination hovered while none is current previews its amounts.
    ASSERT_TRUE(mSnippet->CallSlot<void()>("M", "UnselectModSrc"));
    Enter(*mD[1]);
    EXPECT_EQ(M().GetHoveredDest(), 1);
    M().timerCallback(1);
    // Pair (2, 1) again, 100 + 2 + 3 = 105, this time seen from the source's amount probe.
    EXPECT_EQ(mA[2]->GetParamIdFromIdx(size_t{0}), 105u);
    Exit(*mD[1]);
    EXPECT_EQ(M().GetHoveredDest(), -1);
    // Ignored while a destination is current.
    Click(*mS[0]);
    Enter(*mD[1]);
    EXPECT_EQ(M().GetHoveredDest(), -1);

    // Without hover-on-src the buttons are not heard.
    ASSERT_TRUE(Make("", kRouting)) << mSnippet->Error();
    // Make() has built new components and a new manager, so M() and mT[1] are other objects than
    // above.
    Enter(*mT[1]);
    EXPECT_EQ(M().GetHoveredSrc(), -1);
    // Without current-mod-dest no select component is heard.
    ASSERT_TRUE(Make(
        R"(allow-rm-popup="1")", kRouting,
        R"(<multiple_params param="Amount 0" title="first-amount"/><multiple_params param="Src" title="current-mod-src"/>)"))
        << mSnippet->Error();
    // Created before the click, as it has to be in place when a menu would open; its count then
    // proves that none did.
    ScriptedMenuRunner menus;
    Enter(*mS[1]);
    Click(*mS[1], RightButton());
    EXPECT_EQ(M().GetHoveredDest(), -1);
    EXPECT_EQ(menus.Count(), 0u);
}

TEST_F(ModManager, OnlyOneSourceKeepsTheCurrentOne)
{
    for (uint32_t id = 100; id < 106; ++id)
    {
        // All six pairs start off neutral, so an amount that is reset stands out from one left
        // alone.
        mModel.Find(id)->mValue = 0.9f;
    }
    ASSERT_TRUE(Make("", R"(<src title="T0"/><src title="T1"/><src title="T2"/>)"
                         R"(<dest title="D0" only-one-src="1"/><dest title="D1"/>)"))
        << mSnippet->Error();
    Click(*mD[0]); // no current source: nothing
    EXPECT_FLOAT_EQ(Value(100), 0.9f);
    Click(*mT[1]);
    // Cleared after the source is chosen, so the count below covers just the clicks on the
    // destinations.
    mModel.mWrites.clear();
    Click(*mD[0]);
    Click(*mD[1]); // not heard
    EXPECT_FLOAT_EQ(Value(100), 0.5f);
    EXPECT_FLOAT_EQ(Value(101), 0.9f);
    EXPECT_FLOAT_EQ(Value(102), 0.5f);
    EXPECT_FLOAT_EQ(Value(103), 0.9f);
    // Two writes, for 100 and 102. The kept pair 101 is not rewritten, and D1, without
    // only-one-src, leaves 103 to 105 untouched.
    ASSERT_EQ(mModel.mWrites.size(), 2u);
    EXPECT_FALSE(mModel.mWrites[0].mNotify);
}

TEST_F(ModManager, RemovalMenu)
{
    ASSERT_TRUE(Make(R"(allow-rm-popup="1")", kRouting, kAllRoles)) << mSnippet->Error();
    ScriptedMenuRunner menus;
    Click(*mS[1], RightButton());
    // The right click also selects: destination 1 is item 2 of three, hence 1.0. With pairs 103 to
    // 105 all neutral, the menu has just its disabled line.
    EXPECT_FLOAT_EQ(Value(2), 1.0f);
    EXPECT_EQ(menus.LastText(), std::vector<std::string>{"1 No modulation assigned [disabled]"});
    EXPECT_EQ(menus.mTargets.back(), mS[1]);

    // Off neutral in either direction counts as assigned, here below it. The entry is named by the
    // Src item, source 1 being item 2, "LFO 2". With a single entry there is no "Remove All".
    mModel.Find(104)->mValue = 0.2f;
    Click(*mS[1], RightButton());
    EXPECT_EQ(menus.LastText(), (std::vector<std::string>{"# Modulators", "1 Remove LFO 2"}));

    // Three assigned; one removed, then all.
    mModel.Find(103)->mValue = 0.7f;
    mModel.Find(105)->mValue = 0.1f;
    for (uint32_t id : {403u, 404u, 405u})
    {
        // Sidechain and sidechain amount of the same three pairs, so the removal can be seen to
        // reset them along with the amount.
        mModel.Find(id)->mValue = 0.2f;
        mModel.Find(id + 100)->mValue = 0.3f;
    }
    // The answer is set before the click because the effects are checked as soon as the click
    // returns. Entry 2 is LFO 2, pair (1, 1), offset 4.
    menus.Choose(2);
    Click(*mS[1], RightButton());
    EXPECT_EQ(menus.LastText(), (std::vector<std::string>{"# Modulators", "1 Remove LFO 1", "2 Remove LFO 2",
                                                          "3 Remove Env", "---", "4 Remove All"}));
    // Removing a pair writes four parameters: amount to 0.5, activated to 1, sidechain to 0 (none)
    // and sidechain amount to 0.5. The neighbour 103 keeps its 0.7.
    EXPECT_FLOAT_EQ(Value(104), 0.5f);
    EXPECT_FLOAT_EQ(Value(204), 1.0f);
    EXPECT_FLOAT_EQ(Value(404), 0.0f);
    EXPECT_FLOAT_EQ(Value(504), 0.5f);
    EXPECT_FLOAT_EQ(Value(103), 0.7f);
    EXPECT_FALSE(mModel.WritesOf(104).back().mNotify);

    // 0 is what JUCE reports for a menu closed without a choice, and nothing may be removed then.
    menus.Choose(0);
    Click(*mS[1], RightButton());
    EXPECT_FLOAT_EQ(Value(103), 0.7f);
    // Chosen by text, as its number depends on how many pairs are left: with LFO 2 gone, two
    // remain.
    menus.Choose("Remove All");
    Click(*mS[1], RightButton());
    for (uint32_t id : {103u, 105u})
    {
        EXPECT_FLOAT_EQ(Value(id), 0.5f) << id;
        EXPECT_FLOAT_EQ(Value(id + 100), 1.0f) << id;
        EXPECT_FLOAT_EQ(Value(id + 300), 0.0f) << id;
    }
    // A left click opens nothing.
    const size_t shown = menus.Count();
    Click(*mS[0]);
    EXPECT_EQ(menus.Count(), shown);
}

TEST_F(ModManager, SidechainFlagsNameTheirSource)
{
    // Source 0's sidechain toward destination 1 names source 2 (index 2)
    // with a non-zero amount; source 2's names index 5, beyond the sources.
    mModel.Find(403)->mValue = 2.0f / 5.0f;
    // Pair (0, 1) has offset 3. A sidechain of 2 / 5 is item 2 of six, and with "none" as item 0
    // that is source index 1, T1. Pair (2, 1) has item 5, beyond the three sources, and flags
    // nothing.
    mModel.Find(503)->mValue = 0.4f;
    mModel.Find(405)->mValue = 1.0f;
    mModel.Find(505)->mValue = 0.4f;
    ASSERT_TRUE(Make(R"(signal-assigned-to-dst="1")",
                     R"(<src title="T0" sidechain="A0" sc-amount="A1"/><src title="T1"/><src title="T2"/>)"
                     R"(<dest title="D0" select="S0"/><dest title="D1" select="S1"/>)",
                     kAllRoles))
        << mSnippet->Error();
    mAssigned.clear();
    Click(*mS[1]);
    // The amounts 103 to 105 are all neutral, so the flag on source 1 comes from source 0's
    // sidechain alone.
    EXPECT_EQ(LastThree(), (std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {0, 2}}));
    EXPECT_EQ(mA[0]->GetParamIdFromIdx(size_t{0}), 403u);
    EXPECT_EQ(mA[1]->GetParamIdFromIdx(size_t{0}), 503u);
    // A zero amount leaves it unflagged; the components' changes reach the slots.
    mAssigned.clear();
    mModel.Write(503, 0.0f);
    // For a sidechain amount zero is the off value, unlike the 0.5 of the amounts. Because a
    // sidechain flags another source than its own, the change gives a whole round, not one entry.
    EXPECT_EQ(mAssigned, (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}));
    mAssigned.clear();
    // 400 belongs to destination 0 while destination 1 is current, so no signal follows.
    ASSERT_TRUE((mSnippet->CallSlot<void(int, float)>("M", "SrcSCChanged", 400, 0.0f)));
    EXPECT_TRUE(mAssigned.empty());
}

TEST_F(ModManager, GroupForwarding)
{
    std::vector<std::string> calls;
    Components();
    auto mark = [&](SmartComponent& c)
    {
        const std::string name = c.getName().toStdString();
        // The slot has to exist before the build, since the manager looks it up by name in the
        // group's members. Hence Components() first and fresh = false below. The name is copied
        // into the callback, while the list is shared.
        c.RegisterSlot(
            "Mark", e_void_int,
            std::function<void(int)>([&calls, name](int v) { calls.push_back(name + std::to_string(v)); }));
    };
    for (SmartComponent* c : std::vector<SmartComponent*>{mT[0], mT[1], mT[2], mD[0], mD[1], mM[0]})
    {
        mark(*c);
    }
    // Group entries may be sums: "7,1-1+2" means groups 7 and 2. The two signal children share the
    // title "AnyOn", so one recorder hears both.
    ASSERT_TRUE(Make(
        "",
        R"(<src title="T0" group="1"/><src title="T1" group="1"/><src title="T2" group="2"/>)"
        R"(<dest title="D0" group="3,4"/><dest title="D1" group="3,4,5"/>)"
        R"(<misc title="M0" group="1"/><misc title="M1" group="7"/><misc title="M2" group="7"/>)"
        R"(<misc title="M3" group="8"/>)"
        R"(<slot title="ToOne" transfer-to-group="1" slot="Mark" type="int"/>)"
        R"(<slot title="ToZero" transfer-to-group="0" slot="Mark" type="int"/>)"
        R"(<signal title="AnyOn" from-group="7,1-1+2" signal="Probe_e_void_int" type="int" combine="Or"/>)"
        R"(<signal title="AnyOn" from-group="8" signal="Probe_e_void_int" type="int" combine="And"/>)",
        kRoles, false))
        << mSnippet->Error();
    ASSERT_TRUE(mSnippet->CallSlot<void(int)>("M", "ToOne", 7));
    // Name plus value, so "T07" is T0 called with 7. Sources come before the misc component, and
    // T2, in group 2, is left out.
    EXPECT_EQ(calls, (std::vector<std::string>{"T07", "T17", "M07"}));
    calls.clear();
    ASSERT_TRUE(mSnippet->CallSlot<void(int)>("M", "ToZero", 4));
    // "3,4" leaves D0's third entry at 0, which puts it in group 0; D1 has filled all three
    // entries.
    EXPECT_EQ(calls, std::vector<std::string>{"D04"});

    // Or over M1, M2 and T2 (group 2): T2 has no such signal and is not connected.
    std::vector<int> any;
    Record("AnyOn", [&any](int v) { any.push_back(v); });
    mM[1]->EmitInt(0);
    mM[2]->EmitInt(1);
    mM[1]->EmitInt(1);
    mM[2]->EmitInt(0);
    mM[1]->EmitInt(0);
    // The combined value is sent when it changes. M1 = 0 gives 0 and M2 = 1 gives 1; M1 = 1 and M2
    // = 0 leave it at 1 and stay silent; M1 = 0 brings it back to 0.
    EXPECT_EQ(any, (std::vector<int>{0, 1, 0}));
    // The second child of one title forwards into the first one's signal.
    any.clear();
    // M3 is the one member of group 8, so "And" over it passes its own value on.
    mM[3]->EmitInt(1);
    EXPECT_EQ(any, std::vector<int>{1});
}

// The manager holds plain pointers to components it does not own, so it has to drop each one that
// is deleted, and let go of the survivors when it is destroyed first.
TEST_F(ModManager, DeletedComponentsAreForgotten)
{
    Components(true);
    ScriptedMenuRunner menus;
    ASSERT_TRUE(Make(
        R"(hover-on-src="1" allow-rm-popup="1" signal-assigned-to-dst="1" src-color-default="FF303030")",
        kRouting +
            R"(<signal title="AnyOn" from-group="0" signal="Probe_e_void_int" type="int" combine="Or"/>)",
        kAllRoles, false))
        << mSnippet->Error();
    mModel.Find(104)->mValue = 0.2f;
    // One component of each kind goes: select, title, amount and destination. Each belongs to a
    // record whose other parts live on.
    mSnippet->Delete("S0");
    mSnippet->Delete("T0");
    mSnippet->Delete("A1");
    mSnippet->Delete("D0");
    // The survivors still work; nothing reaches the deleted ones.
    Enter(*mT[1]);
    M().timerCallback(0);
    Exit(*mT[1]);
    M().timerCallback(0);
    Click(*mT[2]);
    EXPECT_EQ(mD[1]->GetParamIdFromIdx(size_t{1}), 105u);
    Click(*mS[1]);
    EXPECT_EQ(mA[2]->GetParamIdFromIdx(size_t{0}), 105u);
    Click(*mS[1], RightButton());
    EXPECT_EQ(menus.LastText(), (std::vector<std::string>{"# Modulators", "1 Remove LFO 2"}));
    mModel.Write(100, 0.3f);
    // The manager goes first, then the components.
    mSnippet->DestroyActions();
    // The button outlives the manager here, so this passes if the manager stopped listening when
    // it was destroyed.
    Enter(*mT[2]);
    mSnippet.reset();
    // There is no value left to compare: getting this far without a crash is the result.
    SUCCEED();
}

TEST_F(ModManager, TheTestDescriptionBuilds)
{
    Components();
    const std::string text =
        juce::File(CORVANA_PARAM_MODEL_DATA "/modulation.xml").loadFileAsString().toStdString();
    // JUCE gives an empty string for a file it cannot read, so a wrong path stops here with a
    // clear failure.
    ASSERT_FALSE(text.empty());
    // Skips what precedes the actions element. If that tag were absent, find() would return npos
    // and substr() would throw. This goes around Make(), so no signal is recorded.
    ASSERT_TRUE(mSnippet->Build(text.substr(text.find("<actions>")))) << mSnippet->Error();
    auto* routing = mSnippet->Action<ModulationManager>("Routing");
    auto* matrix = mSnippet->Action<ModMatrixManager>("Matrix");
    ASSERT_NE(routing, nullptr);
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(routing->GetDests().size(), 2u);
    EXPECT_EQ(matrix->GetNbSrcs(), 3);
    EXPECT_EQ(matrix->GetNbDests(), 2);

    // Group 1 is T0, T1, D0 and M0.
    for (SmartComponent* c : std::vector<SmartComponent*>{mT[0], mT[1], mT[2], mD[0], mD[1], mM[0]})
    {
        // All are shown first, so a hidden component below was hidden by the slot.
        c->setVisible(true);
    }
    ASSERT_TRUE(mSnippet->CallSlot<void(int)>("Routing", "OpenGroupOne", 0));
    EXPECT_FALSE(mT[0]->isVisible());
    EXPECT_FALSE(mT[1]->isVisible());
    EXPECT_TRUE(mT[2]->isVisible());
    EXPECT_FALSE(mD[0]->isVisible());
    EXPECT_TRUE(mD[1]->isVisible());
    EXPECT_FALSE(mM[0]->isVisible());

    // The matrix writes the manager's amounts: row 0 on source 1, column 1 on destination 0.
    auto set = [this](uint32_t id, float value)
    {
        // The controller is created for one write and freed at the end of the call.
        std::unique_ptr<IParameterController> view(mModel.CreateParameterController(id, nullptr, nullptr));
        view->SetValue(true, value);
    };
    set(600, 2.0f / 3.0f);
    set(611, 0.5f);
    set(621, 0.75f);
    // 2 / 3 is item 2, source 1, and 0.5 is item 1, destination 0. Cell (0, 1) is 620 + 0 x 2 + 1
    // = 621. It is the one cell that selects this pair, so its 0.75 arrives unchanged at 100 + 1 +
    // 3 x 0.
    EXPECT_FLOAT_EQ(Value(101), 0.75f);
}
