// Surfaces of a glTF scene drawn with three.js in an element of the page,
// turned with the mouse (drag turns, the wheel zooms, a right drag pans), for
// the surface page and the volume page's 3-D panel.

import {
  AmbientLight,
  Box3,
  Color,
  DirectionalLight,
  DoubleSide,
  MeshLambertMaterial,
  PerspectiveCamera,
  Quaternion,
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

// The world's axes as the pictures colour them (x red, y green, z blue),
// each with its letter at the positive end: R, A, S.
export const AXIS_COLOURS = [
  [220, 40, 40],
  [40, 180, 40],
  [50, 100, 240],
];
const AXIS_LETTERS = ['R', 'A', 'S'];
const AXES_SIZE = 96;

// A small canvas in the bottom right corner of the container that draws the
// axes as the camera sees them: each a line two pixels wide from a common
// origin, the ones pointing away first.
function axesOverlay(container, ink) {
  const canvas = document.createElement('canvas');
  const ratio = window.devicePixelRatio || 1;
  canvas.width = canvas.height = Math.round(AXES_SIZE * ratio);
  Object.assign(canvas.style, {
    position: 'absolute',
    right: '0',
    bottom: '0',
    width: `${AXES_SIZE}px`,
    height: `${AXES_SIZE}px`,
    pointerEvents: 'none',
  });
  container.appendChild(canvas);
  const context = canvas.getContext('2d');
  const toCamera = new Quaternion();
  return (camera) => {
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    context.clearRect(0, 0, AXES_SIZE, AXES_SIZE);
    toCamera.copy(camera.quaternion).invert();
    const seen = [0, 1, 2].map((c) => new Vector3(c === 0, c === 1, c === 2).applyQuaternion(toCamera));
    const arm = AXES_SIZE * 0.3;
    const [x0, y0] = [AXES_SIZE / 2, AXES_SIZE / 2];
    context.lineWidth = 2;
    context.font = 'bold 13px sans-serif';
    context.textAlign = 'center';
    context.textBaseline = 'middle';
    for (const c of [0, 1, 2].sort((a, b) => seen[a].z - seen[b].z)) {
      const [dx, dy] = [seen[c].x * arm, -seen[c].y * arm];
      context.strokeStyle = `rgb(${AXIS_COLOURS[c].join(',')})`;
      context.beginPath();
      context.moveTo(x0, y0);
      context.lineTo(x0 + dx, y0 + dy);
      context.stroke();
      const length = Math.hypot(dx, dy);
      if (length < arm * 0.15) continue;
      const beyond = (length + 10) / length;
      context.fillStyle = ink;
      context.fillText(AXIS_LETTERS[c], x0 + dx * beyond, y0 + dy * beyond);
    }
  };
}

// Parses the scene's bytes (a .glb); resolves with the loader's result.
export function parseScene(bytes) {
  return new Promise((resolve, reject) => {
    try {
      // The loader reports some faults through the callback, throws others.
      new GLTFLoader().parse(bytes.buffer, '', resolve, reject);
    } catch (error) {
      reject(error);
    }
  });
}

// Draws the scene in container at width by height pixels on the background
// colour; throws when the browser cannot draw WebGL. Answers the view's
// render, resize (width, height) and reset (the first view again, exactly)
// functions.
export function createSceneView(container, gltf, background, width, height) {
  const renderer = new WebGLRenderer({ antialias: true });
  renderer.setPixelRatio(window.devicePixelRatio || 1);
  renderer.setSize(width, height);
  renderer.setClearColor(new Color(background), 1);
  container.appendChild(renderer.domElement);

  const scene = new Scene();
  const content = gltf.scene;
  shadeSurfaces(content);
  scene.add(content);

  const camera = new PerspectiveCamera(FIELD_OF_VIEW, width / height);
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

  // The axes in the bottom right corner, turning with the view.
  const drawAxes = axesOverlay(container, new Color(background).getHSL({}).l > 0.5 ? '#111' : '#eee');
  const render = () => {
    renderer.render(scene, camera);
    drawAxes(camera);
  };
  controls.addEventListener('change', render);
  render();
  return {
    render,
    resize(newWidth, newHeight) {
      camera.aspect = newWidth / newHeight;
      camera.updateProjectionMatrix();
      renderer.setSize(newWidth, newHeight);
      render();
    },
    reset() {
      camera.position.copy(saved.position);
      camera.quaternion.copy(saved.quaternion);
      camera.zoom = saved.zoom;
      controls.target.copy(saved.target);
      camera.updateProjectionMatrix();
      render();
    },
  };
}
