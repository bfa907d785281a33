// The volume page: three orthogonal slices of a volume in world orientation,
// each with the letters of its edges, a crosshair that a click or a drag
// moves in all three, the world point (mm), the voxel and the values under
// it, a threshold slider for a statistics map, a colour bar, and surfaces
// in a fourth, 3-D panel. Everything it shows is inside the page.
//
// What the page holds, written by the toolkit's page writer:
//   <script type="application/json" id="tarvex-volume">settings</script>
//   <script type="application/octet-stream" id="tarvex-voxels-...">voxels</script>
//   <script type="application/octet-stream" id="tarvex-scene">surfaces (.glb)</script>
// The settings name the volumes (see volume_data.js), the first crosshair
// ("cut"), the image's range and 256 colours ("image"), the map's range,
// colours, sidedness and threshold ("stat"), the labels' names, colours and
// opacity ("labels"), the title and the background. When it has drawn,
// document.body gets data-state="ready" (or "failed", with the reason).
//
// Each slice's canvas says where its slice lies, for whoever reads the
// page's pixels back: data-left and data-top (the slice's top left corner
// in canvas pixels), data-scale (pixels per sample), data-h-lo and data-v-hi
// (the world coordinates of its left and top edges), data-step (mm per
// sample); a world point (h, v) of the slice lands at x = left + (h - h_lo)
// / step * scale, y = top + (v_hi - v) / step * scale.

import { decodeBase64 } from './base64.js';
import { drawColourBar } from './colour_bar.js';
import { createSceneView, parseScene } from './scene_view.js';
import { applyInk } from './surface_page.js';
import { loadVolume } from './volume_data.js';

const SIDE_WIDTH = 250;
const MARGIN = 18; // around each slice, for its letters
const CROSSHAIR = [0, 255, 0];
const MINUS = '\u2212';
const AXIS_NAMES = ['x', 'y', 'z'];
// Letters of the +x, +y, +z directions and of the opposite ones.
const PLUS_LETTERS = ['R', 'A', 'S'];
const MINUS_LETTERS = ['L', 'P', 'I'];

const STYLE = `
html, body { margin: 0; height: 100%; overflow: hidden; }
#tarvex-volume-page { position: fixed; inset: 0; display: flex; font: 13px/1.4 sans-serif; color: var(--tarvex-ink); }
.tarvex-panels { flex: 1; display: grid; grid-template-columns: 1fr 1fr; grid-template-rows: 1fr 1fr; min-width: 0; }
.tarvex-panel { position: relative; overflow: hidden; }
.tarvex-panel canvas { display: block; touch-action: none; cursor: crosshair; }
.tarvex-side { width: ${SIDE_WIDTH}px; padding: 10px; box-sizing: border-box; overflow: auto;
  background: var(--tarvex-panel); border-left: 1px solid var(--tarvex-edge); }
.tarvex-title { font-weight: bold; overflow-wrap: anywhere; margin-bottom: 8px; }
#tarvex-info { display: grid; grid-template-columns: auto 1fr; gap: 2px 8px; margin: 0 0 10px 0; }
#tarvex-info dt { opacity: 0.75; }
#tarvex-info dd { margin: 0; overflow-wrap: anywhere; font-variant-numeric: tabular-nums; }
#tarvex-threshold-row { margin: 8px 0; }
#tarvex-threshold { width: 100%; }
#tarvex-grey-row { margin: 8px 0; }
#tarvex-grey-row input { width: 45%; margin-right: 4px; }
#tarvex-grey-row input.tarvex-refused { outline: 2px solid #e33; }
#tarvex-note { margin-top: 10px; opacity: 0.8; }
.tarvex-failure { color: #e33; }
`;

// A number as the page shows it: every digit it takes to read back as the
// same double, with a true minus.
export function numberText(value) {
  if (Number.isNaN(value)) return 'none';
  return String(value).replace('-', MINUS);
}

// Decimals that show a world coordinate to what a grid of this step (mm)
// resolves: one digit below the step's own.
export function decimalsFor(step) {
  if (!(step > 0) || !Number.isFinite(step)) return 2;
  return Math.min(6, Math.max(0, Math.ceil(-Math.log10(step) - 1e-9)) + 1);
}

// A world coordinate to the given decimals, with a true minus and no
// negative zero.
export function coordinateText(value, decimals) {
  if (Number.isNaN(value)) return 'none';
  const text = value.toFixed(decimals);
  return (Number(text) === 0 ? text.replace('-', '') : text).replace('-', MINUS);
}

// A voxel's value as people read it: a whole number as it is, any other
// to four significant digits.
export function valueText(value) {
  if (Number.isNaN(value)) return 'none';
  if (Number.isInteger(value) && Math.abs(value) < 1e7) return numberText(value);
  return numberText(Number(value.toPrecision(4)));
}

function coloursOf(base64) {
  const bytes = decodeBase64(base64);
  if (bytes.length !== 256 * 3) throw new Error('a colour scale of other than 256 colours');
  return bytes;
}

function element(tag, attributes = {}, text = null) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  if (text !== null) made.textContent = text;
  return made;
}

// The world box of a volume's voxels' outer faces, and its smallest step
// in mm, as the pictures take them.
function boxOf(volume) {
  const lo = [Infinity, Infinity, Infinity];
  const hi = [-Infinity, -Infinity, -Infinity];
  for (let corner = 0; corner < 8; corner++) {
    const xyz = [0, 1, 2].map((c) => (corner >> c) & 1);
    const voxel = [0, 0, 0];
    for (let c = 0; c < 3; c++) {
      const d = volume.xyz[c];
      if (d >= 0) voxel[d] = xyz[c] ? volume.file_sizes[d] - 0.5 : -0.5;
    }
    const world = volume.worldOfVoxel(voxel);
    for (let c = 0; c < 3; c++) {
      lo[c] = Math.min(lo[c], world[c]);
      hi[c] = Math.max(hi[c], world[c]);
    }
  }
  let step = Infinity;
  for (let c = 0; c < 3; c++) {
    const column = volume.rows.map((row) => row[c]);
    const length = Math.hypot(...column) * volume.step;
    if (length > 0) step = Math.min(step, length);
  }
  return { lo, hi, step: Number.isFinite(step) ? step : 1 };
}

// The slice of constant world axis: rows along +h, columns up +v, whole
// steps centred on the box.
function gridOf(axis, box) {
  const h = axis === 0 ? 1 : 0;
  const v = axis === 2 ? 1 : 2;
  const count = (c) => Math.max(1, Math.ceil((box.hi[c] - box.lo[c]) / box.step - 1e-6));
  const nh = count(h);
  const nv = count(v);
  return {
    axis,
    h,
    v,
    nh,
    nv,
    step: box.step,
    hLo: (box.lo[h] + box.hi[h] - nh * box.step) / 2,
    vLo: (box.lo[v] + box.hi[v] - nv * box.step) / 2,
  };
}

class VolumePage {
  constructor(settings, volumes, scene) {
    this.settings = settings;
    this.image = volumes.image;
    this.stat = volumes.stat ?? null;
    this.labels = volumes.labels ?? null;
    this.scene = scene;
    this.imageColours = coloursOf(settings.image.colours);
    this.statColours = this.stat ? coloursOf(settings.stat.colours) : null;
    this.labelColours = settings.labels ? settings.labels.colours : null;
    this.labelNames = settings.labels ? settings.labels.names : {};
    this.background = hexColour(settings.background);
    const threshold = this.stat ? settings.stat.threshold : null;
    this.threshold = threshold ?? 0;
    // Without a threshold, the map shows where it is not 0.
    this.zeroShown = threshold !== null && threshold === 0;
    // The first crosshair lies in the image, perhaps on its outer face.
    this.cut = this.snap(settings.cut, true);
    const box = boxOf(this.image);
    this.grids = [0, 1, 2].map((axis) => gridOf(axis, box));
    // World points are told to what the file's finest voxel step resolves.
    const rows = this.image.rows;
    this.decimals = decimalsFor(Math.min(...[0, 1, 2].map((c) => Math.hypot(rows[0][c], rows[1][c], rows[2][c]))));
    this.build();
  }

  // The world point of the image's voxel nearest point, and that voxel;
  // null outside the image.
  snap(point, clamp = false) {
    const index = this.image.nearest(point, clamp);
    if (index === null) return null;
    this.voxel = index;
    return this.image.world(index);
  }

  build() {
    const root = document.getElementById('tarvex-volume-page');
    const panels = element('div', { class: 'tarvex-panels' });
    this.panels = this.grids.map((grid) => {
      const cell = element('div', { class: 'tarvex-panel' });
      const canvas = element('canvas', { 'data-axis': String(grid.axis) });
      cell.appendChild(canvas);
      panels.appendChild(cell);
      const samples = document.createElement('canvas');
      samples.width = grid.nh;
      samples.height = grid.nv;
      const panel = { grid, cell, canvas, samples };
      this.listen(panel);
      return panel;
    });
    this.sceneCell = element('div', { class: 'tarvex-panel', id: 'tarvex-surfaces' });
    panels.appendChild(this.sceneCell);
    root.appendChild(panels);

    const side = element('div', { class: 'tarvex-side' });
    side.appendChild(element('div', { class: 'tarvex-title' }, this.settings.title));
    const info = element('dl', { id: 'tarvex-info' });
    const row = (label, id) => {
      info.appendChild(element('dt', {}, label));
      const value = element('dd', { id });
      info.appendChild(value);
      return value;
    };
    this.worldText = row('World (mm)', 'tarvex-world');
    // A NIfTI file's voxel as its i, j, k; any other in the file's order.
    const nifti = this.image.voxel_order === 'nifti';
    const short = (name) => name.replace(/space$/, '');
    this.voxelOrder = nifti ? [2, 1, 0] : [0, 1, 2];
    this.voxelText = row(
      nifti ? 'Voxel (i, j, k)' : `Voxel (${this.image.dims.map(short).join(', ')})`,
      'tarvex-voxel',
    );
    this.valueText = row('Value', 'tarvex-value');
    if (this.stat) this.mapText = row('Map', 'tarvex-map-value');
    if (this.labels) this.labelText = row('Label', 'tarvex-label');
    side.appendChild(info);
    if (this.stat) {
      const high = this.settings.stat.range[1];
      const slider = element('input', {
        id: 'tarvex-threshold',
        type: 'range',
        min: '0',
        max: String(high > 0 ? high : 1),
        step: 'any',
        value: String(this.threshold),
      });
      const shown = element('span', { id: 'tarvex-threshold-value' }, numberText(this.threshold));
      const line = element('div', { id: 'tarvex-threshold-row' });
      line.appendChild(element('div', {}, 'Map threshold |value| \u2265 '));
      line.lastChild.appendChild(shown);
      line.appendChild(slider);
      side.appendChild(line);
      slider.addEventListener('input', () => {
        this.threshold = Number(slider.value);
        shown.textContent = numberText(this.threshold);
        this.drawAll();
        this.drawBar();
      });
      this.slider = slider;
    }
    side.appendChild(this.greyRange());
    this.bar = element('canvas', { id: 'tarvex-colour-bar', width: '220', height: '60' });
    side.appendChild(this.bar);
    const stepped = [this.image, this.stat, this.labels].filter((v) => v && v.step > 1);
    if (stepped.length > 0) {
      const said = stepped.map((v) => {
        const what = v === this.image ? 'The volume' : v === this.stat ? 'The map' : 'The labels';
        return `${what} (${v.file_sizes.join(' \u00d7 ')} voxels) is shown at every ${ordinal(v.step)} voxel.`;
      });
      said.push(`A page holds at most ${this.settings.limit.toLocaleString('en')} voxels a volume.`);
      side.appendChild(element('div', { id: 'tarvex-note' }, said.join(' ')));
    }
    root.appendChild(side);
  }

  // Two boxes for the image's grey range: values at or below the first
  // are black, at or above the second white. A pair that is not an
  // increasing one of numbers is marked and left unused.
  greyRange() {
    const line = element('div', { id: 'tarvex-grey-row' });
    line.appendChild(element('div', {}, 'Grey range'));
    const [low, high] = this.settings.image.range;
    const box = (id, value) =>
      element('input', { id, type: 'number', step: 'any', value: String(Number(value.toPrecision(6))) });
    const lowBox = box('tarvex-grey-low', low);
    const highBox = box('tarvex-grey-high', high);
    const changed = () => {
      const a = Number(lowBox.value);
      const b = Number(highBox.value);
      const good = lowBox.value !== '' && highBox.value !== '' && Number.isFinite(a) && Number.isFinite(b) && a < b;
      for (const input of [lowBox, highBox]) input.classList.toggle('tarvex-refused', !good);
      if (!good) return;
      this.settings.image.range = [a, b];
      this.drawAll();
      this.drawBar();
    };
    for (const input of [lowBox, highBox]) {
      input.addEventListener('change', changed);
      line.appendChild(input);
    }
    return line;
  }

  listen(panel) {
    const move = (event) => {
      const rect = panel.canvas.getBoundingClientRect();
      const x = event.clientX - rect.left;
      const y = event.clientY - rect.top;
      const { grid } = panel;
      const world = this.cut.slice();
      world[grid.h] = grid.hLo + ((x - panel.left) / panel.scale) * grid.step;
      world[grid.v] = grid.vLo + grid.nv * grid.step - ((y - panel.top) / panel.scale) * grid.step;
      const snapped = this.snap(world);
      if (snapped === null) return;
      this.cut = snapped;
      this.drawAll();
    };
    panel.canvas.addEventListener('pointerdown', (event) => {
      panel.canvas.setPointerCapture(event.pointerId);
      move(event);
    });
    panel.canvas.addEventListener('pointermove', (event) => {
      if (event.buttons & 1) move(event);
    });
  }

  layout() {
    for (const panel of this.panels) {
      const width = panel.cell.clientWidth;
      const height = panel.cell.clientHeight;
      const { grid, canvas } = panel;
      const ratio = window.devicePixelRatio || 1;
      canvas.width = Math.round(width * ratio);
      canvas.height = Math.round(height * ratio);
      canvas.style.width = `${width}px`;
      canvas.style.height = `${height}px`;
      panel.scale = Math.max(0.01, Math.min((width - 2 * MARGIN) / grid.nh, (height - 2 * MARGIN) / grid.nv));
      panel.left = (width - grid.nh * panel.scale) / 2;
      panel.top = (height - grid.nv * panel.scale) / 2;
      Object.assign(canvas.dataset, {
        left: String(panel.left),
        top: String(panel.top),
        scale: String(panel.scale),
        hLo: String(grid.hLo),
        vHi: String(grid.vLo + grid.nv * grid.step),
        step: String(grid.step),
      });
    }
  }

  // The colour a sample shows, into rgba at k.
  paint(world, rgba, k) {
    const value = this.image.sample(world);
    let r, g, b;
    if (Number.isNaN(value)) {
      [r, g, b] = this.background;
    } else {
      const [low, high] = this.settings.image.range;
      const t = high > low ? (value - low) / (high - low) : value >= high ? 1 : 0;
      const at = 3 * Math.round(Math.min(1, Math.max(0, t)) * 255);
      r = this.imageColours[at];
      g = this.imageColours[at + 1];
      b = this.imageColours[at + 2];
    }
    if (this.stat) {
      const colour = this.mapColour(this.stat.sample(world));
      if (colour) [r, g, b] = colour;
    }
    if (this.labels) {
      const label = Math.round(this.labels.sample(world));
      if (label && Number.isFinite(label)) {
        const colour = this.labelColours[(((label - 1) % 20) + 20) % 20];
        const a = this.settings.labels.opacity;
        r = Math.round((1 - a) * r + a * colour[0]);
        g = Math.round((1 - a) * g + a * colour[1]);
        b = Math.round((1 - a) * b + a * colour[2]);
      }
    }
    rgba[k] = r;
    rgba[k + 1] = g;
    rgba[k + 2] = b;
    rgba[k + 3] = 255;
  }

  // The map's colour of a value, or null where the map is not drawn.
  mapColour(value) {
    if (Number.isNaN(value) || (value < 0 && !this.settings.stat.two_sided)) return null;
    const magnitude = Math.abs(value);
    if (magnitude < this.threshold || (value === 0 && !this.zeroShown)) return null;
    const [low, high] = this.settings.stat.range;
    const t = high > low ? (magnitude - low) / (high - low) : magnitude >= high ? 1 : 0;
    const at = 3 * Math.round(Math.min(1, Math.max(0, t)) * 255);
    const c = this.statColours;
    return value < 0 ? [c[at + 2], c[at + 1], c[at]] : [c[at], c[at + 1], c[at + 2]];
  }

  drawPanel(panel) {
    const { grid, canvas, samples } = panel;
    const pixels = new ImageData(grid.nh, grid.nv);
    const world = this.cut.slice();
    for (let r = 0, k = 0; r < grid.nv; r++) {
      world[grid.v] = grid.vLo + (grid.nv - 1 - r + 0.5) * grid.step;
      for (let i = 0; i < grid.nh; i++, k += 4) {
        world[grid.h] = grid.hLo + (i + 0.5) * grid.step;
        this.paint(world, pixels.data, k);
      }
    }
    samples.getContext('2d').putImageData(pixels, 0, 0);

    const context = canvas.getContext('2d');
    const ratio = window.devicePixelRatio || 1;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.fillStyle = this.settings.background;
    context.fillRect(0, 0, canvas.width, canvas.height);
    context.imageSmoothingEnabled = false;
    const width = grid.nh * panel.scale;
    const height = grid.nv * panel.scale;
    context.drawImage(samples, panel.left, panel.top, width, height);

    // The crosshair, one pixel wide, through the cut point.
    const x = panel.left + ((this.cut[grid.h] - grid.hLo) / grid.step) * panel.scale;
    const y = panel.top + ((grid.vLo + grid.nv * grid.step - this.cut[grid.v]) / grid.step) * panel.scale;
    context.fillStyle = `rgb(${CROSSHAIR.join(',')})`;
    context.fillRect(Math.floor(x), panel.top, 1, height);
    context.fillRect(panel.left, Math.floor(y), width, 1);

    // The letters outside the slice, and its position.
    context.fillStyle = getComputedStyle(document.documentElement).getPropertyValue('--tarvex-ink');
    context.font = '13px sans-serif';
    context.textBaseline = 'middle';
    context.textAlign = 'center';
    const middleX = panel.left + width / 2;
    const middleY = panel.top + height / 2;
    context.fillText(MINUS_LETTERS[grid.h], panel.left - MARGIN / 2, middleY);
    context.fillText(PLUS_LETTERS[grid.h], panel.left + width + MARGIN / 2, middleY);
    context.fillText(PLUS_LETTERS[grid.v], middleX, panel.top - MARGIN / 2);
    context.fillText(MINUS_LETTERS[grid.v], middleX, panel.top + height + MARGIN / 2);
    context.textAlign = 'left';
    context.fillText(
      `${AXIS_NAMES[grid.axis]} = ${coordinateText(this.cut[grid.axis], this.decimals)}`,
      4,
      panel.top + height + MARGIN / 2,
    );
  }

  drawAll() {
    for (const panel of this.panels) this.drawPanel(panel);
    this.tell();
  }

  // What lies under the crosshair.
  tell() {
    const [x, y, z] = this.cut.map((c) => coordinateText(c, this.decimals));
    this.worldText.textContent = `x ${x}, y ${y}, z ${z}`;
    this.worldText.dataset.world = this.cut.join(' ');
    const index = this.voxel.map((i) => i * this.image.step);
    this.voxelText.textContent = this.voxelOrder.map((d) => String(index[d])).join(', ');
    this.voxelText.dataset.voxel = index.join(' ');
    const value = this.image.valueAt(...this.voxel);
    this.valueText.textContent = valueText(value);
    this.valueText.dataset.value = String(value);
    if (this.stat) {
      const mapValue = this.stat.sample(this.cut);
      this.mapText.textContent = valueText(mapValue);
      this.mapText.dataset.value = String(mapValue);
    }
    if (this.labels) {
      const label = Math.round(this.labels.sample(this.cut));
      const name = this.labelNames[String(label)];
      this.labelText.textContent = !label || !Number.isFinite(label) ? 'none' : name ? `${label} ${name}` : String(label);
    }
  }

  // The bar of the map's colours (of the image's without a map).
  drawBar() {
    let low, high, colourOf;
    if (this.stat) {
      high = this.settings.stat.range[1];
      low = this.settings.stat.two_sided ? -high : this.settings.stat.range[0];
      colourOf = (value) => this.mapColour(value);
    } else {
      [low, high] = this.settings.image.range;
      colourOf = (value) => {
        const t = high > low ? (value - low) / (high - low) : 1;
        const at = 3 * Math.round(Math.min(1, Math.max(0, t)) * 255);
        return [this.imageColours[at], this.imageColours[at + 1], this.imageColours[at + 2]];
      };
    }
    const style = getComputedStyle(document.documentElement);
    drawColourBar(this.bar, colourOf, low, high, style.getPropertyValue('--tarvex-ink'),
      style.getPropertyValue('--tarvex-edge'));
  }

  async showScene() {
    const element = document.getElementById('tarvex-scene');
    if (!element) return;
    const gltf = await parseScene(decodeBase64(element.textContent));
    this.sceneView = createSceneView(
      this.sceneCell,
      gltf,
      this.settings.background,
      this.sceneCell.clientWidth,
      this.sceneCell.clientHeight,
    );
  }

  resize() {
    this.layout();
    this.drawAll();
    if (this.sceneView) this.sceneView.resize(this.sceneCell.clientWidth, this.sceneCell.clientHeight);
  }
}

function ordinal(n) {
  const tens = n % 100;
  if (tens >= 11 && tens <= 13) return `${n}th`;
  return `${n}${['th', 'st', 'nd', 'rd'][n % 10] ?? 'th'}`;
}

function hexColour(text) {
  const n = parseInt(text.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

function fail(reason) {
  const root = document.getElementById('tarvex-volume-page') ?? document.body;
  root.appendChild(element('div', { class: 'tarvex-failure', id: 'tarvex-failure' }, reason));
  document.body.dataset.state = 'failed';
}

export async function startVolumePage() {
  const style = document.createElement('style');
  style.textContent = STYLE;
  document.head.appendChild(style);
  let settings;
  const volumes = {};
  try {
    settings = JSON.parse(document.getElementById('tarvex-volume').textContent);
    applyInk(settings.background);
    document.body.style.background = settings.background;
    // Decoded side by side: the browser inflates one while the script
    // gathers another.
    const names = Object.keys(settings.volumes);
    const loaded = await Promise.all(names.map((name) => loadVolume(settings.volumes[name])));
    names.forEach((name, k) => {
      volumes[name] = loaded[k];
    });
  } catch (error) {
    fail('The page holds no readable volume: ' + (error && error.message ? error.message : error));
    return;
  }
  let page;
  try {
    page = new VolumePage(settings, volumes);
    page.layout();
    page.drawAll();
    page.drawBar();
  } catch (error) {
    fail('The volume cannot be drawn: ' + error.message);
    return;
  }
  try {
    await page.showScene();
  } catch (error) {
    fail('The surfaces cannot be drawn: ' + (error && error.message ? error.message : error));
    return;
  }
  window.addEventListener('resize', () => page.resize());
  document.body.dataset.state = 'ready';
}
