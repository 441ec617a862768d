# One font of a TrueType collection with vertical metrics, embedded bitmaps, VORG and layout
# tables (AR PL UMing, second face).
source "$(dirname "$0")/common.bash" "$1"
TEXT="中文字體測試 永遠 Hello"
for mode in same edited; do
  judge /usr/share/fonts/truetype/arphic/uming.ttc 1 "$mode" "$TEXT"
done
echo "PASS"
