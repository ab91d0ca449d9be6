recipes=(
  'shown.png --frames 1'
  'never-shown.png --frames 1'
)
