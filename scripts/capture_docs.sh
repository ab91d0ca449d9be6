#!/usr/bin/env bash
# Makes every picture under docs/ again, each from a fresh data folder under
# xvfb-run, so that a change to the game's look can be shown by running this.
#
#   bash scripts/capture_docs.sh                 # every picture (a few minutes)
#   bash scripts/capture_docs.sh match.png ...   # only these
#
# BUILD (default build/default) names the build whose spintops is used, OUT
# (default docs) where the pictures go. A recipe without --offline uses the
# project service the game embeds on a loopback port, as `spintops play` does
# by default. Each command is printed before it runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD:-build/default}
spintops=$build/apps/spintops/spintops
out=${OUT:-docs}
[ -x "$spintops" ] || { echo "capture_docs: no $spintops; build first (cmake --build --preset default)" >&2; exit 1; }
mkdir -p "$out"
# A fixed place, as a data folder's path can show in a picture (the inspector's log).
scratch=/tmp/spintops-docs
rm -rf "$scratch" && mkdir -p "$scratch"
trap 'rm -rf "$scratch"' EXIT
export SDL_AUDIODRIVER=dummy

# The arguments as they would be typed.
quoted() {
  local a line=""
  for a in "$@"; do
    if [[ "$a" =~ [^A-Za-z0-9_./=:-] ]]; then line+=" \"$a\""; else line+=" $a"; fi
  done
  echo "${line# }"
}

# shot NAME ARGS...: spintops play ARGS with a fresh data folder, the last
# frame written to $out/NAME.
shot() {
  local name=$1; shift
  local data="$scratch/${name%.png}"
  rm -rf "$data"
  echo "$name: spintops play $(quoted "$@") --data-dir D --screenshot $name"
  xvfb-run -a -s "-screen 0 1280x720x24" "$spintops" play "$@" --data-dir "$data" \
    --screenshot "$out/$name" >"$scratch/${name%.png}.log" 2>&1 \
    || { echo "capture_docs: $name failed; its log:" >&2; tail -20 "$scratch/${name%.png}.log" >&2; return 1; }
}

play_level="press MainMenu/Canvas/PlayButton"
W=Gameplay/LevelUi/GameWinDialogue; L=Gameplay/LevelUi/GameLooseDialogue
R=Gameplay/LevelUi/ReviveButton; O="Ad SDK stand-ins/AdMob Rewarded"

# One line a picture: its name, then how `spintops play` makes it.
recipes=(
  # The game: menus, a match, a level's end.
  'main-menu.png --frames 420 --seed 1 --offline --script "expect MainMenu/Canvas"'
  'player-selection.png --frames 1000 --seed 1 --script "press MainMenu/Canvas/TopsButton; press PlayerSelection/Canvas/NextButton; press PlayerSelection/Canvas/NextButton"'
  'settings.png --frames 480 --seed 1 --script "press MainMenu/Canvas/SettingsButton"'
  'match.png --frames 1230 --seed 1 --autopilot --offline --script "$play_level"'
  'blast.png --frames 1476 --seed 3 --autopilot --offline --ad-profile nofill --script "$play_level"'
  'pause.png --frames 20000 --seed 1 --offline --autopilot --script "$play_level; wait 7; key Escape; wait 9; quit"'
  'result.png --frames 20000 --seed 1 --autopilot --script "$play_level; expect $W|$L; wait 8; quit"'
  'level-cleared.png --frames 60000 --seed 3 --autopilot --offline --script "$play_level; press $W/Panel/NextButton; expect $W; wait 6; quit"'
  'revive.png --frames 30000 --seed 1 --autopilot --offline --script "$play_level; expect $L; wait 8; press $R; wait 6.3; quit"'
  # The store, the rating, the harness's toast.
  'store.png --frames 480 --seed 7 --script "press MainMenu/Canvas/StoreButton"'
  'store-confirm.png --frames 560 --seed 7 --script "press MainMenu/Canvas/StoreButton; press Store/StorePanel/Panel/Items/Item1"'
  'rating.png --frames 20000 --seed 1 --offline --script "press MainMenu/Canvas/RateButton; wait 0.5; key Up; key Right; key Right; key Right; key Right; key Right; key Right; key Right; key Right; wait 0.3; quit"'
  'toast.png --frames 20000 --seed 1 --offline --scene harness --script "press Harness/Toasts/Buttons/ToastTopButton; wait 0.5; quit"'
  # Consent.
  'consent.png --frames 200 --seed 1'
  'consent-manage.png --frames 200 --seed 1 --consent-answer player --script "press ConsentForm/Consent/Panel/ManageButton"'
  # One stand-in ad over the game.
  'ads-interstitial.png --frames 700 --seed 1 --offline --ad-preview interstitial --ad-profile slow --autopilot --script "$play_level"'
  'ads-rewarded-skip.png --frames 900 --seed 1 --offline --ad-preview rewarded-skip --ad-profile slow --autopilot --script "$play_level"'
  'ads-app-open.png --frames 150 --seed 1 --offline --ad-preview app-open'
  'ads-banner-top.png --frames 900 --seed 1 --offline --ad-preview banner-top --ad-profile slow --autopilot --script "$play_level"'
  'ads-banner-bottom.png --frames 900 --seed 1 --offline --ad-preview banner-bottom --ad-profile slow --autopilot --script "$play_level"'
  'ads-mrec-center.png --frames 900 --seed 1 --offline --ad-preview mrec-center --ad-profile slow --autopilot --script "$play_level"'
  # The mediation kit's ads in the game.
  'ads-launch-app-open.png --frames 190 --seed 1 --consent-answer accept'
  'ads-level-interstitial.png --frames 20000 --seed 1 --autopilot --script "$play_level; expect $W|$L; wait 1.5; quit"'
  'ads-menu-banner.png --frames 20000 --seed 1 --consent-answer accept --script "expect MainMenu/Canvas; wait 3; quit"'
  'ads-revive-skip.png --frames 20000 --seed 1 --autopilot --offline --script "$play_level; press $R; wait 1.5; press $O/Skip; wait 0.4; quit"'
  'ads-revive-skipped.png --frames 20000 --seed 1 --autopilot --offline --script "$play_level; press $R; wait 1.5; press $O/Skip; wait 0.4; press $O/Confirm/Panel/Close; expect $L; wait 9; quit"'
  'ads-revive-watched.png --frames 20000 --seed 1 --autopilot --offline --script "$play_level; press $R; expect $O/Close; quit"'
  # The mediation inspector.
  'inspector-retry.png --scene inspector --frames 100000 --seed 5 --ad-profile flaky --script "press Inspector/Canvas/Modes/AdMobErrorButton; press Inspector/Canvas/Modes/StartButton; wait 2.5; quit"'
  'inspector-skip.png --scene inspector --frames 100000 --seed 5 --ad-profile flaky --script "press Inspector/Canvas/Modes/StartButton; wait 3; press Inspector/Canvas/Modes/InterstitialButton; wait 0.5; quit"'
  # The mediation kit's demo screen and the spotlight.
  'demo.png --frames 1200 --seed 1 --scene demo --script "press Demo/Canvas/Setup/InitializeButton; wait 8; press Demo/Canvas/Banners/HideBannerButton; wait 1; quit"'
  'spotlight.png --frames 1200 --seed 1 --scene demo --script "press Demo/Canvas/Setup/InitializeButton; press Demo/Canvas/FullScreen/ShowSpotlightButton; wait 2; quit"'
)

# The balance reports: a run of simulate, drawn by scripts/balance_report.py.
report() {
  local name=$1; shift
  echo "$name: spintops simulate $* --json > run.jsonl; scripts/balance_report.py run.jsonl -o $name"
  "$spintops" simulate "$@" --json --quiet --data-dir "$scratch/${name%.png}" >"$scratch/${name%.png}.jsonl"
  /usr/bin/python3 scripts/balance_report.py "$scratch/${name%.png}.jsonl" -o "$out/$name"
}
reports=(
  'balance-report.png --matches 1000 --seed 2027 --jobs 4 --progression 10'
  'balance-report-ads.png --matches 1000 --seed 2027 --jobs 4 --progression 10 --ad-profile fill'
)

# JOBS (default 1) pictures are made at once.
jobs_max=${JOBS:-1}
failed="$scratch/failed"
start() {
  if ! "$@"; then touch "$failed"; fi
}
selected=" $* "
picked() { [ "$selected" = "  " ] || [[ "$selected" == *" $1 "* ]]; }
made=0
queue() { # queue shot|report RECIPE
  local kind=$1
  eval "set -- $2"
  picked "$1" || return 0
  start "$kind" "$@" &
  made=$((made + 1))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
}
for recipe in "${recipes[@]}"; do queue shot "$recipe"; done
for recipe in "${reports[@]}"; do queue report "$recipe"; done
wait
[ "$made" -gt 0 ] || { echo "capture_docs: no recipe for:$selected" >&2; exit 1; }
[ ! -e "$failed" ] || { echo "capture_docs: some pictures failed (above)" >&2; exit 1; }
echo "capture_docs: $made pictures in $out"
