#pragma once

// Builds the stock cards' sort keys of the active company when they are
// missing or out of step (a company from before them, a file copied back),
// under the progress notice; once per run, at login. Nothing is shown when
// they are in place.
void buildCardSortKeysAtLogin();
