// The park tag of the rename step.
//
// A rename whose target is taken by a file that is itself still to be renamed parks the
// image under the tag and its target ("{Zarn}Name.rom"); the second pass of the walk hands
// on only files whose names hold the tag, and the rename step then gives them their
// target.
#pragma once

// The tag in front of the name of a file parked for the second pass.
inline constexpr const char* PARK_TAG = "{Zarn}";
