/**
 * The tier stack's swipe rules, apart from React so they can be driven by plain numbers: a drag
 * starts only once the pointer has clearly moved sideways, follows the finger at a damped and
 * bounded offset, and switches one card when released far enough; a press that moved suppresses
 * the click that the browser sends after it, so a swipe never also selects the card under it.
 */
export const DRAG_START_PX = 6;
export const DRAG_FOLLOW = 0.7;
export const DRAG_MAX_OFFSET_PX = 90;
export const SWIPE_SWITCH_PX = 44;
export const CLICK_SUPPRESS_MOVE_PX = 8;
export const CLICK_SUPPRESS_MS = 140;

export interface DragRelease {
  /** +1 for the next tier (a leftward swipe), -1 for the previous one, 0 to snap back. */
  step: -1 | 0 | 1;
  /** Until this time (ms, the caller's clock) clicks are swallowed; 0 when none. */
  suppressClicksUntil: number;
}

export class CarouselDrag {
  private startX = 0;
  private startY = 0;
  private lastX = 0;
  private pressed = false;
  private dragging = false;

  /** Only the primary mouse button, a pen or a finger start a swipe. */
  press(x: number, y: number, pointer: { button: number; pointerType: string }): boolean {
    if (pointer.pointerType === "mouse" && pointer.button !== 0) return false;
    this.startX = this.lastX = x;
    this.startY = y;
    this.pressed = true;
    this.dragging = false;
    return true;
  }

  get isPressed(): boolean {
    return this.pressed;
  }

  get isDragging(): boolean {
    return this.dragging;
  }

  /** The cards' offset in px for this pointer position (0 until the drag has started). */
  move(x: number, y: number): number {
    if (!this.pressed) return 0;
    this.lastX = x;
    const dx = x - this.startX;
    const dy = y - this.startY;
    if (!this.dragging && Math.abs(dx) > DRAG_START_PX && Math.abs(dx) > Math.abs(dy)) this.dragging = true;
    return this.dragging ? dragOffset(dx) : 0;
  }

  release(x: number, now: number): DragRelease {
    if (!this.pressed) return { step: 0, suppressClicksUntil: 0 };
    const dx = x - this.startX;
    const dragged = this.dragging;
    this.pressed = false;
    this.dragging = false;
    const step: DragRelease["step"] = dragged && Math.abs(dx) > SWIPE_SWITCH_PX ? (dx < 0 ? 1 : -1) : 0;
    const moved = dragged || Math.abs(dx) > CLICK_SUPPRESS_MOVE_PX;
    return { step, suppressClicksUntil: moved ? now + CLICK_SUPPRESS_MS : 0 };
  }

  /** A cancelled pointer (the system took it over) snaps back without a step. */
  cancel(now: number): DragRelease {
    const { suppressClicksUntil } = this.release(this.lastX, now);
    return { step: 0, suppressClicksUntil };
  }
}

export function dragOffset(dx: number): number {
  return Math.max(-DRAG_MAX_OFFSET_PX, Math.min(DRAG_MAX_OFFSET_PX, dx * DRAG_FOLLOW));
}

export interface CardPlacement {
  visible: boolean;
  /** CSS length of the horizontal shift. */
  shift: string;
  scale: number;
  opacity: number;
  clickable: boolean;
  zIndex: number;
}

/** Where a card sits in the stack at distance `d` from the selected one. */
export function placeCard(d: number, offsetPx: number): CardPlacement {
  const distance = Math.abs(d);
  const visible = distance <= 2;
  return {
    visible,
    shift: visible ? `calc(${(d * 4.35).toFixed(2)}rem + ${offsetPx}px)` : `${(d * 4.35).toFixed(2)}rem`,
    scale: distance === 0 ? 1 : distance === 1 ? 0.94 : 0.88,
    opacity: distance === 0 ? 1 : visible ? 0.62 : 0,
    clickable: distance <= 1,
    zIndex: 30 - distance,
  };
}
