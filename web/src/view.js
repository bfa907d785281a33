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

import {
  AmbientLight,
  Box3,
  Color,
  DirectionalLight,
  DoubleSide,
  MeshLambertMaterial,
  PerspectiveCamera,
  Scene,
  Sphere,
  Vector3,
  WebGLRenderer,
} from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { GLTFLoader } from 'three/examples/jsm/loaders/GLTFLoader.js';

// The first view is the toolkit renderer's default: azimuth 45 degrees about
// z from looking along +y, elevation 30 degrees, z up.
const AZIMUTH = 45;
const ELEVATION = 30;
const FIELD_OF_VIEW = 30;

// A face turned to the viewer shows its colour as written: the lights' two
// parts add up to one (three.js divides diffuse light by pi).
const AMBIENT_SHARE = 0.35;
const HEADLIGHT_SHARE = 1 - AMBIENT_SHARE;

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

function decodeBase64(text) {
  const clean = text.replace(/\s+/g, '');
  if (typeof Uint8Array.fromBase64 === 'function') return Uint8Array.fromBase64(clean);
  const binary = atob(clean);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Dark ink on light backgrounds, light ink on dark ones.
function applyInk(background) {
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

// Shaded surfaces lit by the page's lights; lines keep the loader's
// unlit material, so they show their colours as written.
function shadeSurfaces(root) {
  root.traverse((node) => {
    if (!node.isMesh) return;
    const loaded = node.material;
    node.material = new MeshLambertMaterial({
      color: loaded.color,
      vertexColors: loaded.vertexColors,
      transparent: loaded.transparent,
      opacity: loaded.opacity,
      depthWrite: loaded.depthWrite,
      side: DoubleSide,
    });
    loaded.dispose();
  });
}

function homeView(bounds, aspect) {
  const toRadians = Math.PI / 180;
  const az = AZIMUTH * toRadians;
  const el = ELEVATION * toRadians;
  const towardsCamera = new Vector3(
    Math.sin(az) * Math.cos(el),
    -Math.cos(az) * Math.cos(el),
    Math.sin(el),
  );
  const radius = Math.max(bounds.radius, 1e-3);
  // The whole bounding sphere fits in the narrower of the two angles.
  const halfHeight = (FIELD_OF_VIEW * toRadians) / 2;
  const halfWidth = Math.atan(Math.tan(halfHeight) * aspect);
  const distance = (radius / Math.sin(Math.min(halfHeight, halfWidth))) * 1.05;
  return {
    target: bounds.center.clone(),
    position: bounds.center.clone().addScaledVector(towardsCamera, distance),
    near: Math.max(distance - radius * 4, distance / 1000),
    far: distance + radius * 4,
  };
}

function show(gltf, settings) {
  const container = document.getElementById('tarvex-view');
  let renderer;
  try {
    renderer = new WebGLRenderer({ antialias: true });
  } catch (error) {
    fail('This browser cannot draw WebGL: ' + error.message);
    return;
  }
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  renderer.setSize(window.innerWidth, window.innerHeight);
  renderer.setClearColor(new Color(settings.background), 1);
  container.appendChild(renderer.domElement);

  const scene = new Scene();
  const content = gltf.scene;
  shadeSurfaces(content);
  scene.add(content);

  const camera = new PerspectiveCamera(FIELD_OF_VIEW, window.innerWidth / window.innerHeight);
  camera.up.set(0, 0, 1);
  scene.add(camera);
  scene.add(new AmbientLight(0xffffff, AMBIENT_SHARE * Math.PI));
  // A headlight: it rides with the camera and shines along the view.
  const headlight = new DirectionalLight(0xffffff, HEADLIGHT_SHARE * Math.PI);
  headlight.position.set(0, 0, 0);
  headlight.target.position.set(0, 0, -1);
  camera.add(headlight);
  camera.add(headlight.target);

  const bounds = new Box3().setFromObject(content).getBoundingSphere(new Sphere());
  const home = homeView(bounds, camera.aspect);
  camera.near = home.near;
  camera.far = home.far;

  const controls = new OrbitControls(camera, renderer.domElement);
  controls.enableDamping = false;
  controls.zoomSpeed = 1.5;

  // The camera is placed after the controls, which adjust it once when made:
  // the reset puts back exactly this, so it draws the same picture.
  camera.position.copy(home.position);
  controls.target.copy(home.target);
  camera.lookAt(home.target);
  camera.updateProjectionMatrix();
  const saved = {
    position: camera.position.clone(),
    quaternion: camera.quaternion.clone(),
    target: controls.target.clone(),
    zoom: camera.zoom,
  };

  const render = () => renderer.render(scene, camera);
  controls.addEventListener('change', render);

  const reset = document.getElementById('tarvex-reset');
  reset.addEventListener('click', () => {
    camera.position.copy(saved.position);
    camera.quaternion.copy(saved.quaternion);
    camera.zoom = saved.zoom;
    controls.target.copy(saved.target);
    camera.updateProjectionMatrix();
    render();
    reset.blur();
  });

  window.addEventListener('resize', () => {
    camera.aspect = window.innerWidth / window.innerHeight;
    camera.updateProjectionMatrix();
    renderer.setSize(window.innerWidth, window.innerHeight);
    render();
  });

  render();
  document.body.dataset.state = 'ready';
}

function start() {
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

  const unreadable = (error) =>
    fail('The scene cannot be read: ' + (error && error.message ? error.message : error));
  try {
    // The loader reports some faults through the callback, throws others.
    new GLTFLoader().parse(bytes.buffer, '', (gltf) => show(gltf, settings), unreadable);
  } catch (error) {
    unreadable(error);
  }
}

if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
else start();
