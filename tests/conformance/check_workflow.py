#!/usr/bin/env python3
"""Reads the Windows runner's workflow with a YAML parser and checks what can be checked here.

The workflow never runs on this machine, so this test holds it to what does: the build job runs
the README's own commands, the Windows job runs the scripts that the test suite runs (prove.ps1
and run_windows_tests.ps1, through PowerShell and Wine), every file a step names exists, and
nothing lets a failed case pass.

    check_workflow.py WORKFLOW SOURCE_DIR
"""
import pathlib
import re
import sys

import yaml

README_BUILD = "cmake --preset windows && cmake --build --preset windows"
ACTIONS = {
    "actions/checkout@v4",
    "actions/setup-dotnet@v4",
    "actions/upload-artifact@v4",
    "actions/download-artifact@v4",
}
PATH_PATTERN = re.compile(r"(?<![\w/])((?:packaging|scripts|tests|cmake)/[\w./-]+)")

failures = []


def check(condition, description):
    print(("ok   " if condition else "FAIL ") + description)
    if not condition:
        failures.append(description)


def runs(steps):
    return [step.get("run", "") for step in steps if isinstance(step, dict)]


def index_of(steps, text):
    for index, step in enumerate(steps):
        if text in step.get("run", ""):
            return index
    return -1


def main():
    workflow_path, source_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    with workflow_path.open(encoding="utf-8") as stream:
        workflow = yaml.safe_load(stream)
    check(isinstance(workflow, dict), "the workflow is a YAML mapping")
    # YAML 1.1 reads the key "on" as true.
    triggers = workflow.get("on", workflow.get(True))
    check(isinstance(triggers, dict) and "push" in triggers and "pull_request" in triggers,
          "it runs on every push and pull request")
    jobs = workflow.get("jobs", {})
    build, prove = jobs.get("build", {}), jobs.get("prove", {})
    check(str(build.get("runs-on", "")).startswith("ubuntu-") and
          build.get("container") == "debian:bookworm",
          "the build job runs in Debian 12, as scripts/install-deps expects")
    check(prove.get("runs-on") == "windows-latest", "the proof job runs on windows-latest")
    needs = prove.get("needs", [])
    check("build" in (needs if isinstance(needs, list) else [needs]), "it waits for the build")

    build_steps, prove_steps = build.get("steps", []), prove.get("steps", [])
    check("scripts/install-deps" in [run.strip() for run in runs(build_steps)],
          "the build job installs with scripts/install-deps")
    check(README_BUILD in [run.strip() for run in runs(build_steps)],
          "the build job builds with the README's command")
    readme = (source_dir / "README.md").read_text(encoding="utf-8")
    check(README_BUILD in readme, "that command is the README's")

    uploads = [step for step in build_steps if str(step.get("uses", "")).startswith("actions/upload-artifact")]
    upload_paths = "\n".join(str(step.get("with", {}).get("path", "")) for step in uploads)
    for wanted in ("tarnwick.exe", "WebView2Loader.dll", "tests/windows/*.exe", "Tarnwick-proof-*.zip"):
        check(wanted in upload_paths, f"the build job uploads {wanted}")
    names = {step.get("with", {}).get("name") for step in uploads}
    downloads = [step for step in prove_steps if str(step.get("uses", "")).startswith("actions/download-artifact")]
    check(any(step.get("with", {}).get("name") in names for step in downloads),
          "the proof job downloads what the build job uploaded")

    tests_at = index_of(prove_steps, "run_windows_tests.ps1")
    prove_at = index_of(prove_steps, "prove.ps1")
    check(tests_at >= 0, "the proof job runs the Windows unit tests natively")
    check(prove_at > tests_at, "then the proof kit's prove.ps1")
    check(prove_at >= 0 and "-ExecutionPolicy Bypass -File" in prove_steps[prove_at]["run"],
          "prove.ps1 is run as the kit's README says")
    reports = [step for step in prove_steps[prove_at + 1:] if "prove-report.txt" in str(step.get("with", {}).get("path", ""))]
    check(bool(reports) and all(step.get("if") == "always()" for step in reports),
          "the report is uploaded whatever the outcome")

    for job_name, job in jobs.items():
        check(not job.get("continue-on-error"), f"job {job_name} does not let failures pass")
        for step in job.get("steps", []):
            uses = step.get("uses")
            if uses is not None:
                check(uses in ACTIONS, f"{job_name}: {uses} is one of the pinned actions")
            check(not step.get("continue-on-error"), f"{job_name}: step '{step.get('name', uses)}' does not let failures pass")
            for path in PATH_PATTERN.findall(step.get("run", "")):
                check((source_dir / path).exists(), f"{job_name}: {path} exists")

    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    print("the workflow is well formed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
