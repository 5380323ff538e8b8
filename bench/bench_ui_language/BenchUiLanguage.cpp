/*
 * Times three pieces of the description language with Google Benchmark: expanding loops and array
 * copies while reading attributes, replacing aliases in a string, and evaluating an arithmetic
 * expression. Each function sets up its constants and input once, before the state loop, so that
 * only the work inside the loop is measured. Results go through DoNotOptimize, since nothing else
 * uses them and the compiler could otherwise drop the calls.
 */
#include "jucevantrellib/DeclarativeUI/MacroExpansion.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"

#include <benchmark/benchmark.h>
#include <rapidxml/rapidxml.hpp>

#include <cstdio>
#include <string>

using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

namespace
{

// 100 x 100 elements from nested loops and 100 array copies.
std::string GeneratedDescription()
{
    return R"(<rootnode title="Body">
        <for src="ROW_I" from="0" to="99"><for src="COL_J" from="0" to="99">
            <cell title="cell_ROW_I_COL_J" x="COL_J*10" y="ROW_I*10" w="10" h="(PW-20)/2"/>
        </for></for>
        <array><replace src="COPY_INDEX" from="1" to="100"/>
            <cell title="copy_COPY_INDEX" x="COPY_INDEX*2" y="0" w="PW/4" h="FILL+1"/>
        </array>
    </rootnode>)";
}

void ExpandPerElement(benchmark::State& state)
{
    std::string text = GeneratedDescription();
    rapidxml::xml_document<char> document;
    document.parse<rapidxml::parse_default>(&text[0]);
    SShared shared;
    shared.mNumericConstants["PW"] = 200;
    shared.mStringConstants["COPY_INDEX"] = "";
    int64_t elements = 0;
    const ChildCallback read = [&](const XmlNode* node)
    {
        benchmark::DoNotOptimize(GetStringAttribute("title", node, nullptr, "", shared.mStringConstants));
        for (const char* name : {"x", "y", "w", "h"})
        {
            benchmark::DoNotOptimize(
                GetBoundedAttribute<int>(name, node, nullptr, 0, shared.mNumericConstants, 100000));
        }
        ++elements;
    };
    for (auto _ : state)
    {
        // The tree is parsed once and expanded again in each iteration, so parsing is not part of
        // the time.
        ForEachChildNode(document.first_node(), shared, read, kMacroDefineNumeric);
    }
    // One iteration visits 100 x 100 + 100 = 10,100 elements. A rate alone would be elements per
    // second; inverting it gives seconds per element, so 10.1 ms per iteration shows as 1 us.
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(elements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void AliasReplacement(benchmark::State& state)
{
    StringConstants strings;
    for (int i = 0; i < 200; ++i)
    {
        char name[32];
        // Zero padding gives the 200 names equal length, so none is a prefix of another. The text
        // uses three of them.
        std::snprintf(name, sizeof(name), "ALIAS_%03d_K", i);
        strings[name] = "value" + std::to_string(i);
    }
    const std::string text = "bitmap/ALIAS_007_K/ALIAS_150_K/knob_strip_ALIAS_199_K_frame.png";
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(ReplaceAliases(text, strings));
    }
}

void Expression(benchmark::State& state)
{
    SShared shared;
    shared.mNumericConstants["PW"] = 200;
    shared.mNumericConstants["FILL"] = 4;
    for (auto _ : state)
    {
        // With these constants the result is (200 - 20) / 2 + 4 = 94.
        benchmark::DoNotOptimize(EvaluateExpression("(PW-20)/2+FILL", shared.mNumericConstants));
    }
}

} // namespace

BENCHMARK(ExpandPerElement)->Unit(benchmark::kMillisecond);
BENCHMARK(AliasReplacement);
BENCHMARK(Expression);
BENCHMARK_MAIN();
