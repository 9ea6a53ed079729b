export { AppRouter } from "./AppRouter";
export { Link, Navigate, useModals, useNavigate, useParams, resolveTarget } from "./navigation";
export type { LinkProps, ModalNavigateOptions, NavigateOptions, RouteTarget, AppRouteParams } from "./navigation";
export { defineModal, type ModalDefinition } from "./modals";
