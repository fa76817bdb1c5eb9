// The soak: many calls, large results and reloads in one page of the real program, stopping at
// each step until the benchmark has sampled the processes' memory. State that outlives a reload
// is kept in sessionStorage. Parameters:
//   calls     small calls (plugin:app|version), in steps of `every` (default 100000)
//   every     calls per step (default 10000)
//   results   results of 1 MiB (plugin:image|rgba of a 512 x 512 image), in steps of 50
//             (default 500)
//   reloads   reloads of this page, in steps of 20 (default 600); with the bridge, each document
//             first listens for an event and makes a call, so that what the bridge keeps for a
//             document is made 600 times and must go with it
//   ballast   MiB that each document holds until it is replaced (default 4): a document that
//             outlived its reload would keep it, so that the web process's floor would grow by
//             about that much per reload, far above what the engine gains on its own
//   settle    milliseconds of quiet before each step is reported (default 500), so that the
//             engine's timers (its garbage collector's among them) have run when memory is read
// Reports "soak-step" {phase, done, of, step, ballastMiB} at the start of each phase (done 0)
// and after each step, then waits until the stand-in holds as many "soak-ack" reports as steps
// were reported; reports "soak-done" at the end and "soak-error" {phase, error} when a call
// fails. Without the bridge (in the bare WebKitGTK program) it only reloads.
(async function () {
  "use strict";
  const param = (name, fallback) => Number(window.testParam(name) || fallback);
  const plan = {
    calls: { total: param("calls", 100000), step: param("every", 10000) },
    results: { total: param("results", 500), step: 50 },
    reloads: { total: param("reloads", 600), step: 20 },
  };
  const settle = param("settle", 500);
  const kStateKey = "tarnwick-soak";
  const kResultSide = 512; // 512 x 512 x 4 bytes = 1 MiB
  const bridge = window.__TARNWICK_BRIDGE__;
  const ballastMiB = param("ballast", 4);
  // Filled, so that its pages are really taken.
  window.soakBallast = new Uint8Array(ballastMiB * 1048576).fill(1);

  const state = JSON.parse(sessionStorage.getItem(kStateKey) || "null") || {
    reported: 0,
    reloaded: 0,
  };
  const save = () => sessionStorage.setItem(kStateKey, JSON.stringify(state));
  const pause = (ms) => new Promise((done) => setTimeout(done, ms));

  // Reports a step and waits for the benchmark's answer that it has sampled.
  const step = async (phase, done, of) => {
    state.reported += 1;
    save();
    await pause(settle);
    await window.report("soak-step", { phase, done, of, step: state.reported, ballastMiB });
    for (;;) {
      const response = await fetch("/__reports?kind=soak-ack", { cache: "no-store" });
      const acks = await response.json();
      if (acks.length >= state.reported) return;
      await pause(20);
    }
  };

  const fail = (phase, error) => {
    sessionStorage.removeItem(kStateKey);
    return window.report("soak-error", { phase, error: window.describeValue(error) });
  };

  // Without the bridge (the bare WebKitGTK program, the benchmark's baseline) only the reloads.
  if (state.reloaded === 0 && bridge) {
    // The calls, one after the other.
    const calls = plan.calls;
    await step("calls", 0, calls.total);
    try {
      for (let done = 0; done < calls.total; ) {
        for (let k = 0; k < calls.step && done < calls.total; k += 1, done += 1) {
          await bridge.invoke("plugin:app|version");
        }
        await step("calls", done, calls.total);
      }
    } catch (error) {
      await fail("calls", error);
      return;
    }

    // The large results: one image, its pixels asked for again and again.
    const results = plan.results;
    try {
      const size = String(kResultSide);
      const pixels = new Uint8Array(kResultSide * kResultSide * 4).map((_, i) => (i * 7) % 256);
      const rid = await bridge.invoke("plugin:image|new", pixels, {
        headers: { "Tarnwick-Image-Width": size, "Tarnwick-Image-Height": size },
      });
      await step("results", 0, results.total);
      for (let done = 0; done < results.total; ) {
        for (let k = 0; k < results.step && done < results.total; k += 1, done += 1) {
          const back = await bridge.invoke("plugin:image|rgba", { rid });
          if (back.byteLength !== pixels.length) throw new Error(`${back.byteLength} bytes back`);
        }
        await step("results", done, results.total);
      }
      await bridge.invoke("plugin:resources|close", { rid });
    } catch (error) {
      await fail("results", error);
      return;
    }
  }
  if (state.reloaded === 0) await step("reloads", 0, plan.reloads.total);

  // The reloads: each load of this page counts one until all are done.
  const reloads = plan.reloads;
  if (bridge) {
    try {
      await bridge.invoke("plugin:event|listen", {
        event: "soak-never-emitted",
        target: { kind: "Any" },
        handler: bridge.transformCallback(() => {}),
      });
      await bridge.invoke("plugin:app|version");
    } catch (error) {
      await fail("reloads", error);
      return;
    }
  }
  if (state.reloaded > 0 && state.reloaded % reloads.step === 0) {
    await step("reloads", state.reloaded, reloads.total);
  }
  if (state.reloaded >= reloads.total) {
    sessionStorage.removeItem(kStateKey);
    await window.report("soak-done", { reported: state.reported });
    return;
  }
  state.reloaded += 1;
  save();
  window.location.reload();
})();
