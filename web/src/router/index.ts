export { Link, Navigate, useModals, useNavigate, useParams, resolveTarget } from "./navigation";
export type { LinkProps, ModalNavigateOptions, NavigateOptions, RouteTarget, AppRouteParams } from "./navigation";
export { defineModal, type ModalDefinition } from "./modals";
export { hasFromMeFlag, withFromMeSearch, withFromMePath, keepFromMe, keepFromMeLocation, FROM_ME_KEY, FROM_ME_VALUE } from "./fromMe";
