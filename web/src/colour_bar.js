// A colour bar drawn into a canvas: the colours of the values from low at
// its left end to high at its right, the values at its ends below it.

const MINUS = '\u2212';

function endText(value) {
  return String(Number(value.toPrecision(4))).replace('-', MINUS);
}

// colourOf(value) gives [r, g, b], or null where nothing is drawn (the
// background shows); ink and edge are CSS colours of the text and frame.
export function drawColourBar(canvas, colourOf, low, high, ink, edge) {
  const context = canvas.getContext('2d');
  const { width } = canvas;
  context.clearRect(0, 0, width, canvas.height);
  const left = 10;
  const across = width - 20;
  for (let i = 0; i < across; i++) {
    const colour = colourOf(low + ((i + 0.5) / across) * (high - low));
    if (!colour) continue;
    context.fillStyle = `rgb(${colour.join(',')})`;
    context.fillRect(left + i, 4, 1, 24);
  }
  context.strokeStyle = edge;
  context.strokeRect(left - 0.5, 3.5, across + 1, 25);
  context.fillStyle = ink;
  context.font = '12px sans-serif';
  context.textBaseline = 'top';
  context.textAlign = 'left';
  context.fillText(endText(low), left, 34);
  context.textAlign = 'right';
  context.fillText(endText(high), left + across, 34);
}
