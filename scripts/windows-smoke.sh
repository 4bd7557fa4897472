smoke_test() { echo "smoke: not yet"; return 1; }
