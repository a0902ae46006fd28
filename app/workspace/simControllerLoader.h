#pragma once
// The start-up of the simulation workspace, run once by the entry module before the first
// screen shows. In this order: the controller loads the inflation model and publishes it as
// `theModel`; the diagram (with the zoom module and the info card) and the graph panel load;
// the controller takes the baseline, makes the first run and builds the control row and the
// slider panel, hidden. The entry module then stacks them on the stage (kStageOrder).
namespace app {

class appContext;

void loadSimulationController(appContext& ctx);

}  // namespace app
