// The interactive surface page: the scene embedded in the page as binary
// glTF (base64) is drawn with three.js and turned with the mouse. The page
// loads nothing: the scene, this script and three.js are all inside it.
//
// What the page holds, written by the toolkit's page writer:
//   <script type="application/json" id="tarvex-settings">{"background": "#rrggbb"}</script>
//   <script type="application/octet-stream" id="tarvex-scene">base64 of a .glb</script>
//   <div id="tarvex-legend">file name and counts</div>
// When the scene is drawn, document.body gets data-state="ready" (or
// "failed", with the reason in the legend).

import { Color } from 'three';

import { decodeBase64 } from './base64.js';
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
