// zelwatch: `--watch`, the viewer running its --run scripts again whenever
// one of their files is saved, for editing a preset with the land in view.
// The folders of the files the runs opened (a name missing from the working
// directory is the file of the --data folder) are watched with inotify (editors that save by
// writing a new file and renaming it over the old one are seen too); the
// timer tick polls without blocking and reruns every --run script, in order,
// with the environment applied after each, once per tick with a save.
#pragma once
#include <string>
#include <vector>

struct zelRunItem;

// Starts watching the files of these runs; false (one "ERROR : ..." line)
// when inotify cannot watch them.
bool zelWatchStart(const std::vector<zelRunItem>& runs);
// True when a watched file was written or replaced since the last call.
bool zelWatchChanged();
// The timer tick's part: when a watched file changed, runs the scripts again.
void zelWatchTick();
void zelWatchStop();
