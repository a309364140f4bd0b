// @file The kit and the portrait files as `likoton-kit render` and `print` read them.
#pragma once

#include "editor/drawing_source.h"
#include "images/bmpfile.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The drawings of the kit the program would use (`kitOption`, else LIKOTON_KIT, else the kit beside the
// executable or installed); none, after saying why, when there is no kit there.
std::unique_ptr<TDrawingSource> OpenKitDrawings(const std::optional<std::string>& kitOption);

// The bytes of each portrait file, all read before anything is made of them; none, after saying why,
// when one cannot be read or does not start as a portrait does.
std::optional<std::vector<std::vector<std::uint8_t>>> ReadPortraitFiles(const std::vector<std::string>& paths);

// The portrait file `file` (read from `path`) composed on `drawings` as the canvas shows it, in the kit's
// palette; none, after saying why, when it cannot be. A part left blank is not the portrait: each drawing
// of it that cannot be loaded is named (for `command`, "render" or "print") and the portrait fails, the
// message ending in `outcome` ("nothing was written").
std::optional<TDibBlock> ComposePortrait(std::string_view command, const std::string& path,
                                         std::span<const std::uint8_t> file, TDrawingSource& drawings,
                                         std::string_view outcome);
