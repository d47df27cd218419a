// The stages of the data file writer, each in the file of its format. Each runs every statement
// of its own through the run's guard and hands back to the writer.
#pragma once

namespace pinplot {

struct SaveRun;

void maptechStage(SaveRun& run);
void waypointFileStage(SaveRun& run);
void livePostStage(SaveRun& run);
void trackFileStage(SaveRun& run);
void streetAtlasFileStage(SaveRun& run);
void streetAtlasNowStage(SaveRun& run);
void topoStage(SaveRun& run);
void topoNowFileStep(SaveRun& run);  // the last steps of the TOPO! stage
void topoCallsignNowStage(SaveRun& run);
void spotfiresStage(SaveRun& run);

}  // namespace pinplot
