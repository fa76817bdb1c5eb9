# Runs the Windows build's test programs natively, as `ctest --preset windows` runs them under
# Wine: each with --gtest_brief=1, the resources test told where tarnwick.exe is. One line per
# program, then "N passed, N failed"; the exit status is 0 only when every program passed.
#
#   powershell -ExecutionPolicy Bypass -File run_windows_tests.ps1 -Build FOLDER
#
# FOLDER is the Windows build folder (or a copy holding tarnwick.exe and tests\windows\*.exe).
# The programs read their test data from the source tree at the path they were built from, so
# run them from the drive where that path exists (the workflow links it there).
param(
  [Parameter(Mandatory = $true)][string]$Build
)
$ErrorActionPreference = 'Stop'
Set-StrictMode -Version 2

$tests = @(
  @{ name = 'tarnwick_windows_unit_tests'; environment = @{} },
  @{ name = 'tarnwick_windows_resources_test'; environment = @{ TARNWICK_RESOURCE_EXE = (Join-Path $Build 'tarnwick.exe') } },
  @{ name = 'tarnwick_windows_toast_tests'; environment = @{} },
  @{ name = 'tarnwick_windows_webview2_tests'; environment = @{} },
  @{ name = 'tarnwick_windows_native_ui_tests'; environment = @{} },
  @{ name = 'tarnwick_windows_event_loop_tests'; environment = @{} }
)
$passed = 0
$failed = 0
foreach ($test in $tests) {
  $program = Join-Path (Join-Path (Join-Path $Build 'tests') 'windows') ($test.name + '.exe')
  if (-not (Test-Path $program)) {
    [Console]::Out.WriteLine("FAIL $($test.name): not built ($program is missing)")
    $failed++
    continue
  }
  foreach ($name in $test.environment.Keys) { [Environment]::SetEnvironmentVariable($name, $test.environment[$name]) }
  $output = & $program --gtest_brief=1 2>&1 | Out-String
  $status = $LASTEXITCODE
  foreach ($name in $test.environment.Keys) { [Environment]::SetEnvironmentVariable($name, $null) }
  if ($status -eq 0) {
    [Console]::Out.WriteLine("PASS $($test.name)")
    $passed++
  } else {
    [Console]::Out.WriteLine("FAIL $($test.name): status $status")
    [Console]::Out.WriteLine($output.TrimEnd())
    $failed++
  }
}
[Console]::Out.WriteLine("$passed passed, $failed failed")
if ($failed -gt 0) { exit 1 }
exit 0
