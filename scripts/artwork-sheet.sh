#!/usr/bin/env bash
# Renders a contact sheet of the built artwork for looking at it, not for tests: the three
# windows mocked up from their pages and buttons (placeholder captions drawn here, as the windows
# would draw them) at 1x and 2x, over a checkerboard and over a dark desktop, and every button
# state enlarged. Needs ImageMagick and the WenQuanYi Zen Hei face (both in install-deps.sh).
#   scripts/artwork-sheet.sh [PNGDIR (build/assets/art)] [OUT (/tmp/horalux-artwork.png)]
# Writes OUT (1x windows and the button states) and OUT with -2x (the 2x windows).
set -euo pipefail
D=${1:-build/assets/art}
OUT=${2:-/tmp/horalux-artwork.png}
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
ZH="WenQuanYi-Zen-Hei"

# Half-pixel button offsets are rounded down here; at 2x they fall on whole pixels.
mock() { # <scale> <file suffix>
  local s=$1 x=$2
  convert "$D/info_page$x.png" \
    "$D/info_next_normal$x.png" -geometry +$((29 * s / 2))+$((33 * s / 2)) -composite \
    "$D/info_close_normal$x.png" -geometry +$((245 * s))+$((19 * s)) -composite \
    -font $ZH -gravity NorthWest -fill '#FCFCFC' -pointsize $((16 * s)) -annotate +$((125 * s))+$((20 * s)) '北京' \
    -fill '#000000' -pointsize $((14 * s)) \
    -annotate +$((60 * s))+$((71 * s)) $'天气：晴\n\n气温：22～30℃\n\n南风：3级\n\n紫外线：强' \
    -fill '#CE2CA1' -pointsize $((13 * s)) -annotate +$((55 * s))+$((278 * s)) '完全拦截视频广告的浏览器下载' \
    "$T/info$s.png"
  local frame="-fill none -stroke #9AA8B8 -strokewidth $s"
  convert "$D/dialog_page$x.png" \
    "$D/dialog_close_normal$x.png" -geometry +$((361 * s))+$((20 * s)) -composite \
    -font $ZH -gravity NorthWest -fill '#000000' -pointsize $((19 * s)) -annotate +$((27 * s))+$((16 * s)) '定时任务：' \
    -pointsize $((12 * s)) -annotate +$((65 * s))+$((87 * s)) '今天：' -annotate +$((215 * s))+$((85 * s)) '每天：' \
    $frame -draw "roundrectangle $((35 * s)),$((62 * s)) $((373 * s)),$((128 * s)) $((4 * s)),$((4 * s))" \
    -draw "roundrectangle $((35 * s)),$((147 * s)) $((373 * s)),$((263 * s)) $((4 * s)),$((4 * s))" \
    -draw "roundrectangle $((35 * s)),$((282 * s)) $((373 * s)),$((377 * s)) $((4 * s)),$((4 * s))" \
    -fill '#E9EEF4' -draw "roundrectangle $((61 * s)),$((397 * s)) $((141 * s)),$((419 * s)) $((3 * s)),$((3 * s))" \
    -draw "roundrectangle $((248 * s)),$((397 * s)) $((328 * s)),$((419 * s)) $((3 * s)),$((3 * s))" \
    "$T/task$s.png"
  convert "$D/dialog_page$x.png" \
    "$D/dialog_close_hot$x.png" -geometry +$((719 * s / 2))+$((20 * s)) -composite \
    -font $ZH -gravity NorthWest -fill '#000000' -pointsize $((19 * s)) -annotate +$((17 * s))+$((16 * s)) '详细设置...' \
    -pointsize $((12 * s)) -annotate +$((70 * s))+$((77 * s)) '设置字体：' -annotate +$((70 * s))+$((119 * s)) '文字大小：' \
    -annotate +$((70 * s))+$((161 * s)) '起始颜色：' -annotate +$((70 * s))+$((206 * s)) '终止颜色：' \
    -fill white -stroke '#B0BCC8' -strokewidth $s -draw "rectangle $((156 * s)),$((72 * s)) $((296 * s)),$((94 * s))" \
    -draw "rectangle $((157 * s)),$((115 * s)) $((297 * s)),$((137 * s))" \
    "$T/set$s.png"
  convert "$T/info$s.png" "$T/task$s.png" "$T/set$s.png" -background none +append \
    -bordercolor none -border $((12 * s)) "$T/row$s.png"
}

states() { # each button's normal, hot, pressed: 1x enlarged four times, then 2x as it is
  for b in info_next info_close dialog_close; do
    for st in normal hot pressed; do
      convert "$D/${b}_$st.png" -filter point -resize 400% "$T/${b}_${st}_big.png"
    done
    convert "$T/${b}"_{normal,hot,pressed}_big.png "$D/${b}"_{normal,hot,pressed}@2x.png \
      -background none -bordercolor none -border 6 +append "$T/st_$b.png"
  done
  convert "$T"/st_{info_next,info_close,dialog_close}.png -background none -gravity West -append "$T/states.png"
}

mock 1 ""
mock 2 "@2x"
states
for bg in checker dark; do
  for r in row1 row2 states; do
    size=$(identify -format %wx%h "$T/$r.png")
    if [ $bg = checker ]; then
      convert -size "$size" pattern:checkerboard -modulate 110 "$T/bg.png"
    else
      convert -size "$size" gradient:'#2D4F70-#0E1824' "$T/bg.png"
    fi
    convert "$T/bg.png" "$T/$r.png" -composite "$T/${bg}_$r.png"
  done
done
convert "$T"/{checker_row1,dark_row1,checker_states,dark_states}.png -background '#777' -gravity West -append "$OUT"
convert "$T"/{checker_row2,dark_row2}.png -background '#777' -gravity West -append "${OUT%.png}-2x.png"
echo "$OUT ${OUT%.png}-2x.png"
