#pragma once

// How a take becomes the finished movie: written while it runs, or mixed from
// the raw take after it stops (what the benchmarks measure the live path
// against; the mixer also saves what could not be written live).
enum class TakeSavePath { live, mixAfterStop };
