// The interactive surface page: the scene embedded in the page as binary
// glTF (base64) is drawn with three.js and turned with the mouse. The page
// loads nothing: the scene, this script and three.js are all inside it.
//
// What the page holds, written by the toolkit's page writer:
//   <script type="application/json" id="tarvex-settings">{"background": "#rrggbb"}</script>
//   <script type="application/octet-stream" id="tarvex-scene">base64 of a .glb</script>
//   <div id="tarvex-legend">file name and counts</div>
// The settings may hold a colour bar of the values that coloured a surface:
//   "colour_bar": {"colours": base64 of 256 colours (r, g, b), low to high, "range": [low, high]}
// When the scene is drawn, document.body gets data-state="ready" (or
// "failed", with the reason in the legend).

import { Color } from 'three';

import { decodeBase64 } from './base64.js';
import { drawColourBar } from './colour_bar.js';
import { createSceneView, parseScene } from './scene_view.js';

const STYLE = `
html, body { margin: 0; height: 100%; overflow: hidden; }
#tarvex-view { position: fixed; inset: 0; }
#tarvex-view canvas { display: block; }
#tarvex-legend, #tarvex-reset {
  position: fixed; font: 13px/1.4 sans-serif; border-radius: 4px;
  color: var(--tarvex-ink); background: var(--tarvex-panel); border: 1px solid var(--tarvex-edge);
}
#tarvex-legend { left: 10px; bottom: 10px; padding: 6px 10px; max-width: 80%; }
#tarvex-legend .tarvex-title { font-weight: bold; overflow-wrap: anywhere; }
#tarvex-reset { left: 10px; top: 10px; padding: 4px 10px; cursor: pointer; }
#tarvex-reset:focus { outline: none; }
#tarvex-colour-bar { display: block; margin-top: 4px; }
`;

// Dark ink on light backgrounds, light ink on dark ones.
export function applyInk(background) {
  const c = new Color(background);
  const hsl = {};
  c.getHSL(hsl);
  const light = hsl.l > 0.5;
  const root = document.documentElement.style;
  root.setProperty('--tarvex-ink', light ? '#111' : '#eee');
  root.setProperty('--tarvex-panel', light ? 'rgba(255,255,255,0.75)' : 'rgba(0,0,0,0.6)');
  root.setProperty('--tarvex-edge', light ? 'rgba(0,0,0,0.25)' : 'rgba(255,255,255,0.25)');
}

function fail(reason) {
  const legend = document.getElementById('tarvex-legend');
  if (legend) {
    const line = document.createElement('div');
    line.className = 'tarvex-failure';
    line.textContent = reason;
    legend.appendChild(line);
  }
  document.body.dataset.state = 'failed';
}

function show(gltf, settings) {
  const container = document.getElementById('tarvex-view');
  let view;
  try {
    view = createSceneView(container, gltf, settings.background, window.innerWidth, window.innerHeight);
  } catch (error) {
    fail('This browser cannot draw WebGL: ' + error.message);
    return;
  }
  const reset = document.getElementById('tarvex-reset');
  reset.addEventListener('click', () => {
    view.reset();
    reset.blur();
  });
  window.addEventListener('resize', () => view.resize(window.innerWidth, window.innerHeight));
  document.body.dataset.state = 'ready';
}

// The bar of the values that coloured the surface, in the legend.
function showColourBar(bar) {
  const colours = decodeBase64(bar.colours);
  if (colours.length !== 256 * 3) throw new Error('a colour scale of other than 256 colours');
  const [low, high] = bar.range;
  const canvas = document.createElement('canvas');
  canvas.id = 'tarvex-colour-bar';
  canvas.width = 220;
  canvas.height = 52;
  document.getElementById('tarvex-legend').appendChild(canvas);
  const style = getComputedStyle(document.documentElement);
  drawColourBar(
    canvas,
    (value) => {
      const t = high > low ? (value - low) / (high - low) : 1;
      const at = 3 * Math.round(Math.min(1, Math.max(0, t)) * 255);
      return [colours[at], colours[at + 1], colours[at + 2]];
    },
    low,
    high,
    style.getPropertyValue('--tarvex-ink'),
    style.getPropertyValue('--tarvex-edge'),
  );
}

export function startSurfacePage() {
  const style = document.createElement('style');
  style.textContent = STYLE;
  document.head.appendChild(style);

  let settings;
  let bytes;
  try {
    settings = JSON.parse(document.getElementById('tarvex-settings').textContent);
    bytes = decodeBase64(document.getElementById('tarvex-scene').textContent);
  } catch (error) {
    fail('The page holds no readable scene: ' + error.message);
    return;
  }
  applyInk(settings.background);
  document.body.style.background = settings.background;
  if (settings.colour_bar) {
    try {
      showColourBar(settings.colour_bar);
    } catch (error) {
      fail('The colour bar cannot be read: ' + error.message);
      return;
    }
  }

  const button = document.createElement('button');
  button.id = 'tarvex-reset';
  button.type = 'button';
  button.textContent = 'Reset view';
  document.body.appendChild(button);

  parseScene(bytes).then(
    (gltf) => show(gltf, settings),
    (error) => fail('The scene cannot be read: ' + (error && error.message ? error.message : error)),
  );
}
