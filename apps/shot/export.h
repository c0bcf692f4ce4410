// rastex-shot --all: every screen at every resolution, each by a run of its own.
#pragma once

#include "options.h"

namespace rastex::shot {

// Writes the export into o.export_dir, naming each file on stdout; returns the exit status.
int ExportAll(const ShotOptions& o);

}  // namespace rastex::shot
