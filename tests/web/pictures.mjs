// The canvas as the page shows it, scaled back to the screen's own pixels, against the runner's PNGs.
import {PNG} from 'pngjs';

export function screenPixels(png) {
  return Buffer.isBuffer(png) ? PNG.sync.read(png) : png;
}

// True, or what differs. The page shows 640 x 480 at a whole multiple and 640 x 400 (text mode) as wide,
// with rows of the whole height that fits the same 4:3 area (or, on a touch device, stretched to that
// area), so each screen pixel is read at the centre of the block it covers; the canvas's own pixels
// (read back from it) have the runner's size.
export function samePicture(displayed, expectedPng) {
  const shown = screenPixels(displayed), expected = screenPixels(expectedPng);
  const scale = shown.width / 640;
  const rows = expected.height === 480 ? scale : Math.floor(480 * scale / 400);
  if (!Number.isInteger(scale) || (shown.height !== expected.height * rows && shown.height !== 480 * scale)) {
    return `shown at ${shown.width} x ${shown.height}`;
  }
  for (let y = 0; y < expected.height; ++y) {
    const sy = Math.floor((y + 0.5) * shown.height / expected.height);
    for (let x = 0; x < expected.width; ++x) {
      const sx = Math.floor((x + 0.5) * shown.width / expected.width);
      const a = (sy * shown.width + sx) * 4, b = (y * expected.width + x) * 4;
      for (let c = 0; c < 3; ++c) {
        if (shown.data[a + c] !== expected.data[b + c]) {
          const rgb = (data, at) => Array.from(data.subarray(at, at + 3)).join(',');
          return `pixel ${x},${y} is ${rgb(shown.data, a)}, the replay has ${rgb(expected.data, b)}`;
        }
      }
    }
  }
  return true;
}
