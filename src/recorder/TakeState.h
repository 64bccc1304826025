#pragma once

// Where the take is: none, being set up, recording, or being saved.
enum class TakeState { idle, starting, recording, saving };
