// SPDX-License-Identifier: GPL-3.0-or-later
// Time from a rotor setting to everything a transform needs before its first
// byte: the key text of mode Walze, the keystream and its upper-cased form,
// and the check value.
#include <array>
#include <string>

#include <benchmark/benchmark.h>

#include "key/check_value.h"
#include "key/generators.h"
#include "key/key_entry.h"
#include "key/keystream.h"

namespace {

const std::array<unsigned char, 6> LETTERS{'R', 'A', 'V', 'O', 'L', 'K'};
const std::array<int, 6> DIGITS{3, 1, 4, 1, 5, 9};
constexpr int DEPTH = 128;

zeltra::KeySetting MakeSetting()
{
    zeltra::KeySetting key = zeltra::KeySettingFromRotorTexts("RAVOLK", "314159", {});
    key.kennwort = *zeltra::RotorKeyText(key, DEPTH);
    return key;
}

void KeyText128(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(zeltra::KeyTextFromRotors(LETTERS, DIGITS, DEPTH));
    }
}
BENCHMARK(KeyText128)->Unit(benchmark::kMicrosecond);

void KeyGen(benchmark::State& state)
{
    const zeltra::KeySetting key = MakeSetting();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zeltra::KeyGen(key));
    }
}
BENCHMARK(KeyGen)->Unit(benchmark::kMicrosecond);

void SchluesselTest(benchmark::State& state)
{
    const zeltra::KeySetting key = MakeSetting();
    for (auto _ : state) {
        benchmark::DoNotOptimize(zeltra::SchluesselTest(key));
    }
}
BENCHMARK(SchluesselTest)->Unit(benchmark::kMicrosecond);

// The whole road, as a front end takes it for one start.
void KeySettingToKeystreamAndCheckValue(benchmark::State& state)
{
    for (auto _ : state) {
        const zeltra::KeySetting key = MakeSetting();
        const zeltra::Keystream upper = zeltra::UpperKeystream(zeltra::KeyGen(key));
        const zeltra::CheckValue check = zeltra::SchluesselTest(key);
        benchmark::DoNotOptimize(upper);
        benchmark::DoNotOptimize(check);
    }
}
BENCHMARK(KeySettingToKeystreamAndCheckValue)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
