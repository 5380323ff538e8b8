/*
 * Lists the names of the types used by at least one preset, as one SQL query whose conditions are
 * added according to the arguments. An argument that asks for no restriction adds no condition.
 */
#include "PresetBrowser/RowReaders.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

namespace Vantrel::JuceVantrelLib
{

std::vector<std::string> PresetBrowserController::GetTypesOfPack(int32_t mode, const std::string& pack,
                                                                 int32_t factoryState, int32_t instrument)
{
    // An instrument equal to kInstrumentCount stands for any instrument; both the join and its
    // condition are then left out.
    const bool anyInstrument = instrument == static_cast<int32_t>(kInstrumentCount);
    SqlText statement(
        "SELECT DISTINCT(t.name) FROM Types t INNER JOIN Preset_Id pi ON pi.type = t.key_id INNER "
        "JOIN Packs p ON pi.pack = p.key_id ");
    if (!anyInstrument)
    {
        statement << " INNER JOIN Instruments i ON i.key_id = pi.instrument_key ";
    }
    SqlText conditions;
    if (!pack.empty())
    {
        SqlText condition("p.name = ");
        condition.Text(pack);
        AppendSqlCondition(conditions, condition);
    }
    // The argument is the reverse of the column: 0 selects factory = 1, and 1 selects factory = 0.
    // Other values do not filter.
    if (factoryState == 0 || factoryState == 1)
    {
        SqlText condition("p.factory = ");
        condition.Int(factoryState == 0 ? 1 : 0);
        AppendSqlCondition(conditions, condition);
    }
    // Mode 2 matches presets of either mode.
    if (mode != 2)
    {
        SqlText condition("pi.mode = ");
        condition.Int(mode);
        AppendSqlCondition(conditions, condition);
    }
    if (!anyInstrument)
    {
        SqlText condition("pi.instrument_key = ");
        condition.Int(instrument);
        AppendSqlCondition(conditions, condition);
    }
    statement.Append(conditions);
    statement << " ORDER BY LOWER(t.name) ASC";
    std::vector<std::string> names;
    Db().execute(statement, ReadTextListRow, &names);
    return names;
}

} // namespace Vantrel::JuceVantrelLib
