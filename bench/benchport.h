// The display port of the benchmarks: the program's port on the Panorin
// widget, the reference panel, or both at once (to compare their pictures).
#pragma once

class ReferencePanel;

enum class BenchPort { Panorin, Reference, Both };

// Where the Controller's drawing goes from now on; the reference panel must be
// given before it is selected.
void benchPortSelect(BenchPort port, ReferencePanel* reference = nullptr);
