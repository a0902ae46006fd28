#pragma once
// The start-up of the simulation workspace, run once by the entry module before the first
// screen shows. In this order: the controller loads the inflation model and publishes it as
// `theModel`; the diagram (with the zoom module and the info card) and the graph panel load;
// the controller takes the baseline, makes the first run and builds the control row and the
// slider panel, hidden. Then the shared views are stacked on the stage, bottom to top: the
// app background, the zoom sensor, the diagram, the scene manager's group, the control row,
// the graph panel, the slider panel, the info card and the progress bar.
namespace app {

class appContext;

void loadSimulationController(appContext& ctx);

}  // namespace app
