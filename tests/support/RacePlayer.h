#pragma once
// The player a race is set up for in the demo driver's tests and benchmarks, and whether the car is still racing.

namespace vx::test {

// A player past the first five races: obstacles 15 apart, no tutorials, and the trial-car offer behind them (it
// sends the race to the trial car's map).
void MakeRegularPlayer();

// The run has started, the car is shown and it has not crashed.
bool CarIsRacing();

}  // namespace vx::test
