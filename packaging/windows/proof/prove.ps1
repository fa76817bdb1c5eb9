# The Tarnwick proof kit's run on Windows: starts the stand-in service and the program, lets the
# conformance pages run their cases inside WebView2, does what the pages ask of it (reload keys,
# closing a window, looking for a toast in the toast history of the program's application id),
# checks the main window's scale and dark frame where Windows lets it read them, and writes
# everything to a report file beside the kit. The last line printed is "N passed, N failed"; the
# exit status is 0 only when every case passed.
#
#   powershell -ExecutionPolicy Bypass -File prove.ps1 [-Report FILE] [-TimeoutSeconds N]
#
# Without the WebView2 runtime it says so in one line and ends with status 3. -Checker names
# another checker than the kit's tarnwick-proof.exe (the tests use it). Runs in Windows
# PowerShell 5.1 (the toast history is read through its Windows Runtime types) and in
# PowerShell 7, where the toast case fails with the reason.
param(
  [string]$Kit = $PSScriptRoot,
  [string]$Checker = '',
  [string]$Report = '',
  [int]$TimeoutSeconds = 300
)
$ErrorActionPreference = 'Stop'
Set-StrictMode -Version 2

if (-not $Checker) { $Checker = Join-Path $Kit 'tarnwick-proof.exe' }
if (-not $Report) { $Report = Join-Path $Kit 'prove-report.txt' }
$script:lines = New-Object System.Collections.Generic.List[string]
$script:header = New-Object System.Collections.Generic.List[string]

# Prints a line and keeps it for the report.
function Say([string]$line) {
  [Console]::Out.WriteLine($line)
  $script:lines.Add($line)
}

function Save-Report {
  $text = @($script:header) + @('') + @($script:lines)
  [IO.File]::WriteAllLines($Report, [string[]]$text, (New-Object Text.UTF8Encoding($false)))
}

# Runs the checker; returns @{ status; text } (its output as one trimmed text).
function Invoke-Checker([string[]]$arguments) {
  $output = & $Checker @arguments 2>&1 | Out-String
  return @{ status = $LASTEXITCODE; text = $output.Trim() }
}

$script:header.Add("Tarnwick proof kit report, $((Get-Date).ToUniversalTime().ToString('u'))")
$script:header.Add("kit: $Kit")
try {
  $os = Get-ItemProperty 'HKLM:\SOFTWARE\Microsoft\Windows NT\CurrentVersion'
  $script:header.Add("Windows: $($os.ProductName) $($os.DisplayVersion) build $($os.CurrentBuild).$($os.UBR)")
} catch {
  $script:header.Add("system: $([Environment]::OSVersion.VersionString)")
}
$script:header.Add("PowerShell: $($PSVersionTable.PSVersion)")

# ---- the runtime -------------------------------------------------------------------------------
$runtime = Invoke-Checker @('runtime')
if ($runtime.status -ne 0) {
  Say $runtime.text
  Save-Report
  exit $(if ($runtime.status -gt 0) { $runtime.status } else { 3 })
}
$script:header.Add($runtime.text)

$config = Get-Content -Raw -Path (Join-Path $Kit 'kit.json') | ConvertFrom-Json
$base = "http://127.0.0.1:$($config.port)"
$script:header.Add("kit $($config.version), service $($config.origin), application id $($config.appId)")
Say "prove: the report goes to $Report"

# Ends the run before the conformance pages could run: the reason and a closing line.
function Stop-Early([string]$reason) {
  Say "FAIL prove: $reason"
  Say '0 passed, 1 failed'
  Save-Report
  exit 1
}

# A Tarnwick already running in this session would take the program's start over.
$onWindows = [Environment]::OSVersion.Platform -eq [PlatformID]::Win32NT
if ($onWindows -and (Get-Process -Name 'tarnwick' -ErrorAction SilentlyContinue)) {
  Stop-Early 'a Tarnwick is already running (it runs once per user): quit it from its tray icon first'
}

# Windows shows the toasts of an unpackaged program only under a registered application id: the
# installer registers it; for a kit that was never installed, the run registers it and removes
# it again afterwards.
$appIdKey = "HKCU:\Software\Classes\AppUserModelId\$($config.appId)"
$registeredAppId = $false
if ($onWindows -and -not (Test-Path $appIdKey)) {
  New-Item -Path $appIdKey -Force | Out-Null
  New-ItemProperty -Path $appIdKey -Name 'DisplayName' -Value 'Tarnwick' -PropertyType String | Out-Null
  $registeredAppId = $true
}

$work = Join-Path ([IO.Path]::GetTempPath()) ("tarnwick-proof-" + [Guid]::NewGuid().ToString('N'))
New-Item -ItemType Directory -Path $work | Out-Null
$standinOut = Join-Path $work 'standin.out'
$standin = $null
$program = $null

# Posts one report to the stand-in, as the pages post theirs.
function Send-Report([string]$kind, $data) {
  $json = @{ kind = $kind; data = $data; page = 'prove.ps1'; window = $null } | ConvertTo-Json -Compress -Depth 6
  for ($try = 0; $try -lt 50; $try++) {
    try {
      Invoke-RestMethod -Method Post -Uri "$base/__report" -ContentType 'application/json' `
        -Body ([Text.Encoding]::UTF8.GetBytes($json)) -TimeoutSec 5 | Out-Null
      return
    } catch {
      Start-Sleep -Milliseconds 200
    }
  }
}

function Send-Verdict([string]$name, [bool]$ok, [string]$detail) {
  Send-Report 'conformance-case' @{ name = $name; ok = $ok; detail = $detail }
}

# Looks for a toast whose text holds the title in the toast history of the application id, for
# up to 15 s; returns $null when found, otherwise why not.
function Find-Toast([string]$title) {
  try {
    $null = [Windows.UI.Notifications.ToastNotificationManager, Windows.UI.Notifications, ContentType = WindowsRuntime]
  } catch {
    return 'this PowerShell cannot read the toast history (run prove.ps1 with powershell.exe, Windows PowerShell 5.1)'
  }
  for ($try = 0; $try -lt 75; $try++) {
    $history = [Windows.UI.Notifications.ToastNotificationManager]::History.GetHistory($config.appId)
    foreach ($toast in $history) {
      if ($toast.Content.GetXml() -like "*$title*") { return $null }
    }
    Start-Sleep -Milliseconds 200
  }
  return "no toast with ""$title"" in the toast history of $($config.appId) within 15 s (are notifications of the app turned off, or Focus assist on?)"
}

function Invoke-Action($action) {
  switch ($action.action) {
    'press' {
      $done = Invoke-Checker @('press', $action.window, $action.keys)
      if ($done.status -ne 0) { Say "prove: $($action.keys) in $($action.window): $($done.text)" }
    }
    'close' {
      $done = Invoke-Checker @('close', $action.window)
      if ($done.status -ne 0) { Say "prove: closing $($action.window): $($done.text)" }
    }
    'check-toast' {
      $missing = Find-Toast $action.title
      if ($null -eq $missing) {
        Send-Verdict $action.expect $true "in the toast history of $($config.appId)"
      } else {
        Send-Verdict $action.expect $false $missing
      }
    }
    'outage' { }
    default { Say "prove: a request this driver does not know: $($action | ConvertTo-Json -Compress)" }
  }
}

# The main window's scale and frame, once it is there: the scale must be its monitor's (the
# program is per-monitor aware), and the frame dark exactly when apps use the dark theme.
function Test-Window {
  $seen = Invoke-Checker @('window', 'main')
  if ($seen.status -ne 0) { return $false }
  $window = $seen.text | ConvertFrom-Json
  $cases = @('window-scale')
  $darkReadable = $window.darkFrameReadable -and ($null -ne $window.appsUseLightTheme) -and -not $window.highContrast
  if ($darkReadable) { $cases += 'dark-frame' }
  Send-Report 'conformance-plan' @{ cases = $cases }
  $percent = [int]($window.dpi * 100 / 96)
  Send-Verdict 'window-scale' ($window.dpi -eq $window.monitorDpi) `
    "the window at $($window.dpi) dpi ($percent %), its monitor at $($window.monitorDpi) dpi"
  if ($darkReadable) {
    $expected = $window.appsUseLightTheme -eq 0
    Send-Verdict 'dark-frame' ($window.darkFrame -eq $expected) `
      "dark frame $($window.darkFrame), apps use the $(if ($expected) { 'dark' } else { 'light' }) theme"
  } else {
    $script:header.Add("dark frame: not read (attribute readable $($window.darkFrameReadable), theme value $($window.appsUseLightTheme), high contrast $($window.highContrast))")
  }
  $script:header.Add("main window: $($seen.text)")
  return $true
}

$status = 1
try {
  $standin = Start-Process -FilePath (Join-Path $Kit 'tarnwick_standin.exe') -PassThru -NoNewWindow `
    -ArgumentList @('--port', $config.port, '--conformance', '--conformance-timeout', $TimeoutSeconds,
                    '--root', ('"' + (Join-Path $Kit 'site') + '"')) `
    -RedirectStandardOutput $standinOut -RedirectStandardError (Join-Path $work 'standin.err')
  $null = $standin.Handle  # keeps the exit status readable once it has ended
  $printed = 0
  for ($try = 0; $try -lt 100 -and -not ((Test-Path $standinOut) -and (Select-String -Path $standinOut -Pattern 'serving' -Quiet)); $try++) {
    if ($standin.HasExited) { Stop-Early "the stand-in service did not start: $(Get-Content -Raw (Join-Path $work 'standin.err'))" }
    Start-Sleep -Milliseconds 100
  }
  $program = Start-Process -FilePath (Join-Path $Kit 'tarnwick.exe') -PassThru `
    -RedirectStandardError (Join-Path $work 'tarnwick.err') -RedirectStandardOutput (Join-Path $work 'tarnwick.out')
  $null = $program.Handle

  $done = 0
  $windowChecked = $false
  while (-not $standin.HasExited) {
    $new = @(Get-Content -Path $standinOut -Encoding UTF8)
    for (; $printed -lt $new.Count; $printed++) { Say $new[$printed] }
    $state = $null
    try { $state = Invoke-RestMethod -Uri "$base/__conformance/state" -TimeoutSec 2 } catch { }
    if ($null -ne $state) {
      $actions = @($state.actions)
      for (; $done -lt $actions.Count; $done++) { Invoke-Action $actions[$done] }
    }
    if (-not $windowChecked) { $windowChecked = Test-Window }
    if ($program.HasExited) {
      Say "FAIL program-ran: tarnwick.exe ended with status $($program.ExitCode) before the run was over"
      $standin.Kill()
      Say '0 passed, 1 failed'
      break
    }
    Start-Sleep -Milliseconds 200
  }
  $standin.WaitForExit()
  $new = @(Get-Content -Path $standinOut -Encoding UTF8)
  for (; $printed -lt $new.Count; $printed++) { Say $new[$printed] }
  if (-not $program.HasExited) { $status = $standin.ExitCode }
} finally {
  if ($null -ne $program -and -not $program.HasExited) { Stop-Process -Id $program.Id -Force -ErrorAction SilentlyContinue }
  if ($null -ne $standin -and -not $standin.HasExited) { Stop-Process -Id $standin.Id -Force -ErrorAction SilentlyContinue }
  if ($registeredAppId) { Remove-Item -Path $appIdKey -Recurse -ErrorAction SilentlyContinue }
  foreach ($log in @('tarnwick.err', 'standin.err')) {
    $file = Join-Path $work $log
    if (Test-Path $file) {
      $script:header.Add("---- $log")
      foreach ($line in @(Get-Content -Path $file -Encoding UTF8)) { $script:header.Add($line) }
    }
  }
  Save-Report
  Remove-Item -Recurse -Force $work -ErrorAction SilentlyContinue
}
exit $status
