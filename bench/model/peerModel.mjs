// The inflation model on the peer engine (the npm package `simulation`): the same stocks,
// flows and equations, Euler steps of 0.25 over 10 years (41 points). Prints the CPU time of
// one full run in milliseconds, the median of several batches, as JSON (CPU time, as
// model_bench measures, so that the figures compare on a machine shared with other work).
import { Model } from "simulation";

function buildModel() {
  const m = new Model({ timeStart: 0, timeLength: 10, timeStep: 0.25, algorithm: "Euler" });
  const salary = m.Stock({ name: "salary", initial: 25000 });
  const price = m.Stock({ name: "price", initial: 25000 });
  const raise = m.Variable({ name: "annualRaise", value: 6 });
  const inflation = m.Variable({ name: "annualInflation", value: 8 });
  const salaryIncrease = m.Flow(null, salary, { name: "salaryIncrease", rate: "[salary]*[annualRaise]/100" });
  const priceIncrease = m.Flow(null, price, { name: "priceIncrease", rate: "[price]*[annualInflation]/100" });
  const power = m.Variable({ name: "purchasingPower", value: "[salary]*100/[price]" });
  m.Link(salary, salaryIncrease);
  m.Link(raise, salaryIncrease);
  m.Link(price, priceIncrease);
  m.Link(inflation, priceIncrease);
  m.Link(salary, power);
  m.Link(price, power);
  return { m, power };
}

const { m, power } = buildModel();
const first = m.simulate();
const points = first.times().length;
const lastPower = first.series(power)[points - 1];

// Warm up as long as model_bench does (its runs before the timed ones), so that the JIT has
// compiled the peer's hot paths: with only 50 runs it was timed half interpreted.
for (let i = 0; i < 3000; i++) m.simulate();
const batches = [];
for (let b = 0; b < 7; b++) {
  const runs = 40;
  const start = process.cpuUsage();
  for (let i = 0; i < runs; i++) m.simulate();
  const used = process.cpuUsage(start);
  batches.push((used.user + used.system) / 1000 / runs);
}
batches.sort((a, b) => a - b);
console.log(JSON.stringify({ msPerRun: batches[3], points, lastPurchasingPower: lastPower }));
